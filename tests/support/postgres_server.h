// A throwaway PostgreSQL cluster for a test: made with initdb in a folder of its own, listening
// on a unix socket in that folder only (no TCP), on a random port, with password logins
// (scram-sha-256). Run as an unprivileged user ("nobody") when the test runs as root, as
// PostgreSQL refuses to run as root. pg_ctl's -w waits until the server takes connections.
// Tests that need one skip, saying why, when the server's programs are not installed.
#pragma once

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "headless_machine.h"

namespace hv::test {

class PostgresServer {
 public:
  static constexpr const char* kUser = "teacher";
  static constexpr const char* kPassword = "class-pw";
  static constexpr const char* kDatabase = "classroom";

  // The folder of initdb and pg_ctl, "" when they are not installed.
  static std::string BinDir() {
    for (const char* version : {"17", "16", "15", "14", "13"}) {
      const std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
      if (access((dir + "/initdb").c_str(), X_OK) == 0 &&
          access((dir + "/pg_ctl").c_str(), X_OK) == 0) {
        return dir;
      }
    }
    return "";
  }

  PostgresServer() {
    bin_ = BinDir();
    std::random_device random;
    port_ = 20000 + static_cast<int>(random() % 40000);
  }
  ~PostgresServer() {
    if (running_) Stop();
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Makes the cluster (the first time) and starts it; false with `error` set otherwise.
  bool Start(std::string& error) {
    if (bin_.empty()) {
      error = "no PostgreSQL server programs (initdb, pg_ctl) installed";
      return false;
    }
    const bool fresh = dir_.empty();
    if (fresh && !Make(error)) return false;
    const std::string options = "-c listen_addresses='' -c unix_socket_directories='" + dir_ +
                                "' -p " + std::to_string(port_) + " -c fsync=off";
    if (!Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-o",
              options, "start"},
             error)) {
      error += ": " + ReadFileText(dir_ + "/server.log");
      return false;
    }
    running_ = true;
    return !fresh || MakeClass(error);
  }

  bool Stop() {
    std::string error;
    running_ = false;
    return Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "fast", "-w", "stop"}, error);
  }

  // The class's database as the program is given it (no password in it).
  std::string Uri() const {
    return std::string("postgresql://") + kUser + "@/" + kDatabase + "?host=" + dir_ +
           "&port=" + std::to_string(port_);
  }
  // A password file (PGPASSFILE) holding `password` for the class's user.
  std::string PassFile(const std::string& password = kPassword) const {
    const std::string path = dir_ + "/pgpass-" + std::to_string(++passFiles_);
    WriteFileText(path, "*:*:*:" + std::string(kUser) + ":" + password + "\n");
    chmod(path.c_str(), 0600);
    return path;
  }

  // Runs `sql` as the cluster's superuser in the class's database: its rows, each column as
  // text ("NULL" for null); `ok` false when it fails.
  std::vector<std::vector<std::string>> Query(const std::string& sql, bool* ok = nullptr) const {
    std::vector<std::vector<std::string>> rows;
    const std::string conninfo = "host=" + dir_ + " port=" + std::to_string(port_) +
                                 " user=postgres password=" + kSuperPassword +
                                 " dbname=" + kDatabase;
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, sql.c_str()) : nullptr;
    const bool good = r != nullptr && (PQresultStatus(r) == PGRES_TUPLES_OK ||
                                       PQresultStatus(r) == PGRES_COMMAND_OK);
    if (ok != nullptr) *ok = good;
    if (good) {
      for (int i = 0; i < PQntuples(r); ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < PQnfields(r); ++j) {
          row.push_back(PQgetisnull(r, i, j) ? "NULL" : PQgetvalue(r, i, j));
        }
        rows.push_back(row);
      }
    }
    PQclear(r);
    PQfinish(c);
    return rows;
  }

  const std::string& Dir() const { return dir_; }

 private:
  static constexpr const char* kSuperPassword = "super-pw";

  bool Make(std::string& error) {
    dir_ = MakeTempDir("hv_postgres");
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (geteuid() == 0 && nobody == nullptr) {
      error = "running as root and there is no user nobody to run the server as";
      return false;
    }
    asUser_ = nobody != nullptr ? std::string("nobody") : std::string();
    WriteFileText(dir_ + "/superpw", std::string(kSuperPassword) + "\n");
    chmod(dir_.c_str(), 0700);
    if (nobody != nullptr) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
        if (chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) break;
      }
      if (chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        error = "cannot give " + dir_ + " to nobody";
        return false;
      }
      // The folders above must let nobody through to its own.
      for (std::string up = FolderAbove(dir_); up.size() > 1; up = FolderAbove(up)) {
        struct stat st {};
        if (stat(up.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
          chmod(up.c_str(), st.st_mode | S_IXOTH);
        }
      }
    }
    if (!Run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "--auth=scram-sha-256",
              "--pwfile=" + dir_ + "/superpw", "-E", "UTF8", "--no-locale", "--no-sync"},
             error)) {
      return false;
    }
    return true;
  }

  // The class's role and database, made by the superuser.
  bool MakeClass(std::string& error) const {
    bool ok = false;
    // CREATE DATABASE cannot run in the transaction of a multi-statement query: one by one.
    QueryIn("postgres", "CREATE ROLE " + std::string(kUser) + " LOGIN PASSWORD '" + kPassword + "'",
            ok);
    if (ok)
      QueryIn("postgres", "CREATE DATABASE " + std::string(kDatabase) + " OWNER " + kUser, ok);
    if (!ok) {
      error = "cannot make the class's role and database";
      return false;
    }
    return true;
  }

  void QueryIn(const std::string& db, const std::string& sql, bool& ok) const {
    const std::string conninfo = "host=" + dir_ + " port=" + std::to_string(port_) +
                                 " user=postgres password=" + kSuperPassword + " dbname=" + db;
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, sql.c_str()) : nullptr;
    ok = r != nullptr && PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(c);
  }

  static std::string FolderAbove(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  }

  // Runs a server program (as nobody when the test is root), waiting for its end.
  bool Run(std::vector<std::string> args, std::string& error) const {
    if (!asUser_.empty()) args.insert(args.begin(), {"runuser", "-u", asUser_, "--"});
    const pid_t pid = fork();
    if (pid == 0) {
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      error = args[asUser_.empty() ? 0 : 4] + " failed (status " + std::to_string(status) + ")";
      return false;
    }
    return true;
  }

  std::string bin_;
  std::string dir_;
  std::string asUser_;
  int port_ = 0;
  bool running_ = false;
  mutable int passFiles_ = 0;
};

// Skips the test, saying why, when the server's programs are not installed; fails it when
// they are and the server will not start.
#define HV_START_POSTGRES(server)                                                  \
  do {                                                                             \
    if (::hv::test::PostgresServer::BinDir().empty()) {                            \
      GTEST_SKIP() << "PostgreSQL server programs (initdb, pg_ctl) not installed"; \
    }                                                                              \
    std::string startError;                                                        \
    ASSERT_TRUE((server).Start(startError)) << startError;                         \
  } while (0)

}  // namespace hv::test
