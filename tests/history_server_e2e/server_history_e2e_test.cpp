// The history on a throwaway PostgreSQL server: the rows of a scripted session equal the SQLite
// file's; several programs at once lose and double no row; a server stopped and started
// mid-session costs one line, its answers spooled and then sent (in the run or at the next
// start), none doubled; a wrong password costs one line and the session goes on with the
// answers kept here; an address carrying a password is refused without being echoed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "counting_fold.h"
#include "history_e2e/history_e2e.h"
#include "platform/history/history_store.h"
#include "platform/history/postgres_history.h"
#include "postgres_server.h"

namespace hv {
namespace {

using test::PostgresServer;
using test::Script;
using namespace test::history;

constexpr size_t kSessionAnswers = 3;

constexpr const char* kCompared =
    "at, student, student_file, activity, mode, level, problem, item, question, expected, given,"
    " correct, replays, answer_ms, skill";

// The program run in `dir` on FixedSession(), with `history`, and the password file given.
std::unique_ptr<test::ChildProcess> StartSession(const std::string& dir, const std::string& history,
                                                 const std::string& passFile) {
  test::WriteFileText(dir + "/script.txt", FixedSession().Text());
  return std::make_unique<test::ChildProcess>(
      HV_BINARY,
      std::vector<std::string>{"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
                               "--history=" + history, "Tess.Dat"},
      dir, std::vector<std::string>{"PGPASSFILE=" + passFile, "PGPASSWORD="});
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ServerHistoryE2e, ASessionGivesTheRowsTheSqliteFileGets) {
  PostgresServer server;
  HV_START_POSTGRES(server);
  const std::string fileDir = MakeRunDir("server_same_file");
  const test::RunResult local = RunSession(fileDir, FixedSession());
  ASSERT_EQ(local.exitCode, 0) << local.err;
  const std::string serverDir = MakeRunDir("server_same_server");
  const test::RunResult remote = StartSession(serverDir, server.Uri(), server.PassFile())->Wait();
  ASSERT_EQ(remote.exitCode, 0) << remote.err;
  EXPECT_EQ(remote.err, "");
  EXPECT_FALSE(test::FileExists(serverDir + "/Harmvst.sqlite"));

  auto db = test::OpenSqlite(fileDir + "/Harmvst.sqlite");
  const auto fileRows =
      test::QueryRows(db.get(), std::string("SELECT ") + kCompared + " FROM answers ORDER BY id");
  const auto serverRows =
      server.Query(std::string("SELECT ") + kCompared + " FROM harmovista.answers ORDER BY id");
  ASSERT_EQ(fileRows.size(), kSessionAnswers);
  EXPECT_EQ(serverRows, fileRows);
  EXPECT_EQ(server.Query("SELECT version FROM harmovista.version"),
            (std::vector<std::vector<std::string>>{{std::to_string(pc::SERVER_SCHEMA_VERSION)}}));
}

class ProgramsAtOnce : public ::testing::TestWithParam<int> {};

TEST_P(ProgramsAtOnce, NoRowIsLostOrDoubled) {
  PostgresServer server;
  HV_START_POSTGRES(server);
  const std::string passFile = server.PassFile();
  std::vector<std::unique_ptr<test::ChildProcess>> programs;
  for (int k = 0; k < GetParam(); ++k) {
    programs.push_back(
        StartSession(MakeRunDir("server_many_" + std::to_string(k)), server.Uri(), passFile));
  }
  for (auto& p : programs) {
    const test::RunResult r = p->Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  const auto counts = server.Query("SELECT count(*), count(DISTINCT uid) FROM harmovista.answers");
  const std::string want = std::to_string(kSessionAnswers * static_cast<size_t>(GetParam()));
  EXPECT_EQ(counts, (std::vector<std::vector<std::string>>{{want, want}}));
}

INSTANTIATE_TEST_SUITE_P(History, ProgramsAtOnce, ::testing::Values(2, 8));

// The store of a run, in a folder of its own (the spool is made in the current folder).
class InFolder {
 public:
  explicit InFolder(const std::string& dir) {
    char here[4096];
    back_ = getcwd(here, sizeof here) != nullptr ? here : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~InFolder() {
    if (chdir(back_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << back_;
  }

 private:
  std::string back_;
};

pc::AnswerRecord Answer(int problem) {
  pc::AnswerRecord r;
  r.at = "2000-01-01T00:00:0" + std::to_string(problem % 10) + ".000Z";
  r.student = "Tess Example";
  r.studentFile = "Tess.Dat";
  r.activity = 7;
  r.problem = problem;
  r.item = "minor triad, root position, E4";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = "{\"box\":2}";
  r.correct = true;
  return r;
}

std::string ServerCount(const PostgresServer& server) {
  const auto rows = server.Query(
      "SELECT count(*) || '/' || count(DISTINCT uid) FROM"
      " harmovista.answers");
  return rows.empty() ? "none" : rows[0][0];
}

std::string SpoolCount(const std::string& dir) {
  if (!test::FileExists(dir + "/" + pc::HISTORY_SPOOL_FILE)) return "no spool";
  auto db = test::OpenSqlite(dir + "/" + pc::HISTORY_SPOOL_FILE);
  return test::QueryText(db.get(), "SELECT count(*) FROM answers");
}

// An answer of problem 2 with the id `uid` put on the server by hand, as if its commit had
// reached the server and its answer had not come back.
bool AddByHand(const PostgresServer& server, const std::string& uid) {
  bool ok = false;
  server.Query(
      "INSERT INTO harmovista.answers (at, student, student_file, activity, mode, problem, item,"
      " question, expected, given, correct, replays, answer_ms, uid) VALUES ('x', 'Tess Example',"
      " 'Tess.Dat', 7, 'fixed', 2, 'x', '[]', '{}', '{}', 1, 0, 0, '" +
          uid + "')",
      &ok);
  return ok;
}

class ServerStore : public ::testing::Test {
 protected:
  void SetUp() override {
    HV_START_POSTGRES(server_);
    setenv("PGPASSFILE", server_.PassFile().c_str(), 1);
    unsetenv("PGPASSWORD");
  }
  void TearDown() override { unsetenv("PGPASSFILE"); }
  PostgresServer server_;
};

TEST_F(ServerStore, AServerStoppedAndStartedMidSessionCostsOneLineAndLosesNothing) {
  const std::string dir = test::MakeTempDir("hv_server_restart");
  InFolder here(dir);
  testing::internal::CaptureStderr();
  {
    pc::AnswerHistory history(server_.Uri(), pc::HISTORY_BUSY_TIMEOUT_MS, 0);
    for (int k = 1; k <= 3; ++k) history.Record(Answer(k));
    EXPECT_EQ(ServerCount(server_), "3/3");
    ASSERT_TRUE(server_.Stop());
    for (int k = 4; k <= 6; ++k) history.Record(Answer(k));
    EXPECT_EQ(SpoolCount(dir), "3");
    // Practice still reads this run's answers while the server is away.
    EXPECT_EQ(history.StudentAnswers("Tess.Dat", 7).size(), 3u);
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    history.Record(Answer(7));
    EXPECT_EQ(ServerCount(server_), "7/7");
    EXPECT_EQ(SpoolCount(dir), "0");
    EXPECT_EQ(history.StudentAnswers("TESS.DAT", 7).size(), 7u);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 1u) << err;
  EXPECT_NE(err.find(pc::HISTORY_SPOOL_FILE), std::string::npos) << err;
  const auto problems = server_.Query("SELECT problem FROM harmovista.answers ORDER BY problem");
  ASSERT_EQ(problems.size(), 7u);
  for (size_t k = 0; k < problems.size(); ++k) EXPECT_EQ(problems[k][0], std::to_string(k + 1));
}

TEST_F(ServerStore, AnswersSpooledAtTheEndOfARunAreSentAtTheNextStartOnce) {
  const std::string dir = test::MakeTempDir("hv_server_next_start");
  InFolder here(dir);
  testing::internal::CaptureStderr();
  {
    pc::AnswerHistory history(server_.Uri(), pc::HISTORY_BUSY_TIMEOUT_MS, 0);
    history.Record(Answer(1));
    ASSERT_TRUE(server_.Stop());
    history.Record(Answer(2));
    history.Record(Answer(3));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(SpoolCount(dir), "2");
  std::string error;
  ASSERT_TRUE(server_.Start(error)) << error;
  // One of them reached the server already (a commit whose answer never came back).
  {
    auto db = test::OpenSqlite(dir + "/" + pc::HISTORY_SPOOL_FILE);
    const std::string uid =
        test::QueryText(db.get(), "SELECT uid FROM answers ORDER BY id LIMIT 1");
    ASSERT_TRUE(AddByHand(server_, uid));
  }
  testing::internal::CaptureStderr();
  { pc::AnswerHistory next(server_.Uri()); }
  { pc::AnswerHistory again(server_.Uri()); }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ServerCount(server_), "3/3");
  EXPECT_EQ(SpoolCount(dir), "0");
}

TEST_F(ServerStore, PracticeReadsTheKeptSummaryAndOnlyTheAnswersSince) {
  const std::string dir = test::MakeTempDir("hv_server_summary");
  InFolder here(dir);
  pc::AnswerHistory history(server_.Uri(), pc::HISTORY_BUSY_TIMEOUT_MS, 0);
  for (int k = 1; k <= 10; ++k) history.Record(Answer(k));
  test::CountingFold first;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, first);
  EXPECT_FALSE(first.fromKept);
  EXPECT_EQ(first.taken.size(), 10u);
  EXPECT_EQ(server_.Query("SELECT through_id = (SELECT max(id) FROM harmovista.answers), answers"
                          " FROM harmovista.practice_summaries WHERE student_key = 'TESS.DAT'"),
            (std::vector<std::vector<std::string>>{{"t", "10"}}));

  test::CountingFold second;
  history.FoldStudentAnswers("tess.dat", 7, 1, second);
  EXPECT_TRUE(second.fromKept);
  EXPECT_TRUE(second.taken.empty());
  history.Record(Answer(11));
  test::CountingFold third;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, third);
  ASSERT_EQ(third.taken.size(), 1u);
  EXPECT_EQ(third.taken[0].problem, 11);

  // Every field of a summary comes back as it was kept.
  std::string error;
  auto store = pc::PostgresHistory::Open(server_.Uri(), false, error);
  ASSERT_TRUE(store) << error;
  pc::PracticeSummaryRecord kept{7, 1000000, 12, 3, 4, 5, true, 2, 1, {}};
  kept.skills = {{"major third up", 4, 11010, 9, 8, 11002}, {"octave", 1, 11003, 2, 0, 11002}};
  ASSERT_TRUE(store->KeepSummary("Tess.Dat", 7, kept));
  pc::PracticeSummaryRecord older = kept;
  older.through = 5;
  EXPECT_FALSE(store->KeepSummary("Tess.Dat", 7, older));
  pc::PracticeSummaryRecord read;
  ASSERT_TRUE(store->KeptSummary("TESS.dat", 7, read));
  EXPECT_EQ(std::vector<int64_t>({read.rules, read.through, read.answers, read.level,
                                  read.launchAnswers, read.launchProblem, read.launchPractice,
                                  read.launchLevel, read.launchRights}),
            std::vector<int64_t>({7, 1000000, 12, 3, 4, 5, 1, 2, 1}));
  ASSERT_EQ(read.skills.size(), 2u);
  EXPECT_EQ(std::vector<int64_t>({read.skills[0].box, read.skills[0].dueDay, read.skills[0].answers,
                                  read.skills[0].rights, read.skills[0].lastDay}),
            std::vector<int64_t>({4, 11010, 9, 8, 11002}));
  EXPECT_EQ(read.skills[0].skill, "major third up");
  EXPECT_EQ(read.skills[1].skill, "octave");
}

TEST_F(ServerStore, ASpooledAnswerTheServerHasAlreadyIsTakenInOnce) {
  const std::string dir = test::MakeTempDir("hv_server_summary_spool");
  InFolder here(dir);
  testing::internal::CaptureStderr();
  pc::AnswerHistory history(server_.Uri(), pc::HISTORY_BUSY_TIMEOUT_MS, 0);
  history.Record(Answer(1));
  ASSERT_TRUE(server_.Stop());
  history.Record(Answer(2));
  history.Record(Answer(3));
  ASSERT_EQ(SpoolCount(dir), "2");
  test::CountingFold away;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, away);
  EXPECT_EQ(away.taken.size(), 2u);  // the spool's: the server is away
  std::string error;
  ASSERT_TRUE(server_.Start(error)) << error;
  testing::internal::GetCapturedStderr();
  // The first spooled answer reached the server after all (its commit's answer never came).
  auto spool = test::OpenSqlite(dir + "/" + pc::HISTORY_SPOOL_FILE);
  const std::string uid =
      test::QueryText(spool.get(), "SELECT uid FROM answers ORDER BY id LIMIT 1");
  ASSERT_TRUE(AddByHand(server_, uid));
  test::CountingFold back;
  history.FoldStudentAnswers("Tess.Dat", 7, 1, back);
  std::vector<int> problems;
  for (const pc::AnswerRecord& r : back.taken) problems.push_back(r.problem);
  EXPECT_EQ(problems, (std::vector<int>{1, 2, 3}));
}

TEST_F(ServerStore, ALoginThatMayNotMakeTablesGoesOnWithoutSummaries) {
  const std::string dir = test::MakeTempDir("hv_server_no_summaries");
  InFolder here(dir);
  {
    pc::AnswerHistory first(server_.Uri());
    first.Record(Answer(1));
  }
  // The schema made over to another owner, the class's login left to read and add answers.
  bool ok = false;
  server_.Query(
      "DROP TABLE harmovista.practice_summaries, harmovista.practice_skills;"
      "ALTER SCHEMA harmovista OWNER TO postgres;"
      "ALTER TABLE harmovista.answers OWNER TO postgres;"
      "ALTER TABLE harmovista.version OWNER TO postgres;"
      "REVOKE ALL ON SCHEMA harmovista FROM PUBLIC;"
      "GRANT USAGE ON SCHEMA harmovista TO " +
          std::string(PostgresServer::kUser) +
          ";"
          "GRANT SELECT, INSERT ON harmovista.answers, harmovista.version TO " +
          PostgresServer::kUser +
          ";"
          "GRANT USAGE ON SEQUENCE harmovista.answers_id_seq TO " +
          PostgresServer::kUser + ";",
      &ok);
  ASSERT_TRUE(ok);
  testing::internal::CaptureStderr();
  {
    pc::AnswerHistory history(server_.Uri());
    history.Record(Answer(2));
    for (int read = 0; read < 2; ++read) {
      test::CountingFold fold;
      history.FoldStudentAnswers("Tess.Dat", 7, 1, fold);
      EXPECT_FALSE(fold.fromKept);
      EXPECT_EQ(fold.taken.size(), 2u);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ServerCount(server_), "2/2");
  EXPECT_EQ(SpoolCount(dir), "no spool");
}

TEST_F(ServerStore, AWrongPasswordCostsOneLineAndTheAnswersAreKeptHere) {
  const std::string dir = test::MakeTempDir("hv_server_password");
  InFolder here(dir);
  setenv("PGPASSFILE", server_.PassFile("not-the-password").c_str(), 1);
  testing::internal::CaptureStderr();
  {
    pc::AnswerHistory history(server_.Uri(), pc::HISTORY_BUSY_TIMEOUT_MS, 0);
    history.Record(Answer(1));
    history.Record(Answer(2));
    EXPECT_EQ(history.StudentAnswers("Tess.Dat", 7).size(), 2u);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 1u) << err;
  EXPECT_NE(err.find("password authentication failed"), std::string::npos) << err;
  EXPECT_EQ(err.find("not-the-password"), std::string::npos) << err;
  EXPECT_EQ(SpoolCount(dir), "2");
  // With the password put right, the next start sends them.
  setenv("PGPASSFILE", server_.PassFile().c_str(), 1);
  { pc::AnswerHistory next(server_.Uri()); }
  EXPECT_EQ(ServerCount(server_), "2/2");
}

TEST_F(ServerStore, TheReportReadsTheServerAndNeverWritesIt) {
  const std::string dir = test::MakeTempDir("hv_server_reading");
  InFolder here(dir);
  std::string error;
  EXPECT_FALSE(pc::OpenHistoryStoreForReading(server_.Uri(), error));
  EXPECT_NE(error.find("holds no history"), std::string::npos) << error;
  EXPECT_EQ(server_.Query("SELECT count(*) FROM pg_namespace WHERE nspname = 'harmovista'"),
            (std::vector<std::vector<std::string>>{{"0"}}));
  {
    pc::AnswerHistory history(server_.Uri());
    history.Record(Answer(1));
    history.Record(Answer(2));
  }
  auto store = pc::OpenHistoryStoreForReading(server_.Uri(), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->Answers("", 0).size(), 2u);
  EXPECT_EQ(store->StudentCount("TESS.DAT", 7), 2u);
  pc::AnswerRecord more = Answer(3);
  more.uid = pc::NewAnswerUid();
  EXPECT_FALSE(store->Append(more, error));
  EXPECT_EQ(ServerCount(server_), "2/2");
}

TEST(ServerHistoryOptions, AnAddressCarryingAPasswordIsRefusedWithoutShowingIt) {
  for (const char* uri : {"postgresql://teacher:s3cret-pw@school/class",
                          "postgres://teacher@school/class?password=s3cret-pw"}) {
    const std::string dir = test::MakeTempDir("hv_server_uri");
    const test::RunResult r = test::RunBinary({"--headless", std::string("--history=") + uri}, dir);
    EXPECT_EQ(r.exitCode, 2) << uri;
    EXPECT_EQ(r.err.find("s3cret-pw"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("~/.pgpass"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')).find("password"), r.err.find("password")) << r.err;
  }
}

}  // namespace
}  // namespace hv
