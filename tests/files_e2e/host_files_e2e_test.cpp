// The program's files on the host's disk, through the real program: names that are no files
// (a FIFO, a device) are refused at once, a signal ends a run waiting in a file call, a save
// through a symbolic link keeps the link and the file's permissions and owner, and names are
// matched without regard to case and written to the disk in UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "files_e2e.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::Script;

bool TextDumpHas(const std::string& path, const std::string& line) {
  return test::ReadFileText(path).find(line) != std::string::npos;
}

bool IsFifo(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// No reader or writer ever opens these FIFOs: a program that opened one would wait for ever.
TEST(HostFilesE2e, AFifoAsTheSetupFileIsNoSetupFile) {
  const std::string dir = test::MakeTempDir("hv_e2e_fifo_setup");
  ASSERT_EQ(mkfifo((dir + "/Harmvst.Dat").c_str(), 0644), 0);
  Script script(test::kVgaScreen);
  script.Settle(20).Text("first").Line("close").Settle(40);
  const test::RunResult run = test::RunHarmovista({}, script.Text(), dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // As without a setup file: the instruments come first.
  EXPECT_TRUE(TextDumpHas(dir + "/first.txt", "You have not yet setup your MIDI Instruments."))
      << test::ReadFileText(dir + "/first.txt");
  EXPECT_TRUE(IsFifo(dir + "/Harmvst.Dat"));
  test::Done(dir);
}

// A student file that is a FIFO or a device is not found at start-up, and a save to its name
// is refused as on a drive that is not ready, leaving it as it was.
TEST(HostFilesE2e, AStudentFileThatIsNoFileIsNotFoundAndNotReplaced) {
  const struct {
    const char* file;
    bool fifo;  // else a link to a device
  } cases[] = {{"Pipe.Dat", true}, {"Zero.Dat", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string dir = test::PreparedDir("no_file");
    const std::string path = dir + "/" + c.file;
    if (c.fifo) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", path);
    }
    Script script(test::kVgaScreen);
    script.Settle(20).Text("error").Key("SPACE").Start().Shot("main");
    test::FileItem(script, 61);
    test::Retype(script, 7, "Ann").Key("ENTER").Shot("refused").Key("SPACE").Shot("after");
    test::QuitByClick(script);
    const test::RunResult run = test::RunHarmovista({c.file}, script.Text(), dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(TextDumpHas(dir + "/error.txt", "File Not Found.  Press any key."))
        << test::ReadFileText(dir + "/error.txt");
    // "Disk Full, or Not Ready.  Click or Press a key." stood at virtual (10, 240).
    test::PngImage main, refused;
    ASSERT_TRUE(test::LoadPng(dir + "/main.png", main));
    ASSERT_TRUE(test::LoadPng(dir + "/refused.png", refused));
    const test::Screen& s = test::kVgaScreen;
    int changed = 0;
    for (int y = s.DevY(228); y <= s.DevY(242); ++y)
      for (int x = s.DevX(10); x <= s.DevX(400); ++x) changed += main.At(x, y) != refused.At(x, y);
    EXPECT_GT(changed, 100);
    if (c.fifo) {
      EXPECT_TRUE(IsFifo(path));
    } else {
      EXPECT_TRUE(fs::is_symlink(path));
      EXPECT_EQ(fs::read_symlink(path), "/dev/zero");
    }
    EXPECT_FALSE(test::FileExists(path + ".$$$"));
    test::Done(dir);
  }
}

// The program waits in its open of a file that another program holds a lease on (as a file
// on a network disk that does not answer keeps it waiting): SIGTERM or SIGINT ends it there,
// cleanly, with the signal's exit code.
TEST(HostFilesE2e, ASignalEndsARunWaitingInAFileCall) {
  const struct {
    const char* file;
    bool commandLine;  // the student file named on the command line, else the setup file
    int signal;
    int exitCode;
  } cases[] = {{"Harmvst.Dat", false, SIGTERM, 143}, {"Anna.Dat", true, SIGINT, 130}};
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGIO, &ignore, &old), 0);  // the lease holder's notice of the break
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string dir = test::PreparedDir("blocked_open");
    const std::string path = dir + "/" + c.file;
    if (c.commandLine) test::WriteStudentFile(path, "Anna", {});
    const int held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    if (fcntl(held, F_SETLEASE, F_WRLCK) != 0) {
      ::close(held);
      sigaction(SIGIO, &old, nullptr);
      GTEST_SKIP() << "no leases here";
    }
    Script script(test::kVgaScreen);
    script.Start().Quit();
    test::WriteFileText(dir + "/script.txt", script.Text());
    std::vector<std::string> args = {"--headless", "--script=" + dir + "/script.txt",
                                     "--out-dir=" + dir};
    if (c.commandLine) args.push_back(c.file);
    test::ChildProcess child(HV_BINARY, args, dir);
    ASSERT_TRUE(child.Started());
    // The lease is being broken once the program waits in its open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fcntl(held, F_GETLEASE) == F_WRLCK && !child.Exited() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(fcntl(held, F_GETLEASE), F_WRLCK) << "the program never opened the file";
    ASSERT_FALSE(child.Exited());
    child.Signal(c.signal);
    // Well before the host gives up the lease by force (lease-break-time, 45 s by default).
    const test::RunResult run = child.Wait(10000);
    fcntl(held, F_SETLEASE, F_UNLCK);
    ::close(held);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err.find("internal error"), std::string::npos) << run.err;
    test::Done(dir);
  }
  sigaction(SIGIO, &old, nullptr);
}

// Save over a student file reached through a symbolic link: the link stays, its target gets
// the new contents and keeps its permissions (a private file stays private) and owner.
TEST(HostFilesE2e, ASaveThroughALinkKeepsTheLinkThePermissionsAndTheOwner) {
  const std::string dir = test::PreparedDir("save_link");
  fs::create_directory(dir + "/store");
  const std::string target = dir + "/store/Anna.Dat";
  test::WriteStudentFile(target, "Anna", {});
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(target.c_str(), 1234, 5678), 0);
  }
  fs::create_symlink("store/Anna.Dat", dir + "/Anna.Dat");

  Script script(test::kVgaScreen);
  script.Start().Click(300, test::RowY(15));
  test::FileItem(script, 61).Key("ENTER").Key("Y");
  test::QuitByClick(script);
  const test::RunResult run = test::RunHarmovista({"Anna.Dat"}, script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_TRUE(fs::is_symlink(dir + "/Anna.Dat"));
  EXPECT_EQ(test::ReadStudentFile(target).entryCount, 1);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_FALSE(test::FileExists(dir + "/Anna.Dat.$$$"));
  EXPECT_FALSE(test::FileExists(target + ".$$$"));
  test::Done(dir);
}

// The leak checker of a sanitized build cannot run under a tracer: it is left out there.
std::string LeaksUncheckedUnderTrace() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string value = options != nullptr ? options : "";
  if (!value.empty()) value += ":";
  return "ASAN_OPTIONS=" + value + "detect_leaks=0";
}

// After the rename that puts the new student file in place, the folder is flushed to the disk
// too, so that a power cut cannot lose the new name: seen in the calls the program makes.
TEST(HostFilesE2e, ASaveFlushesTheFolderAfterItsRename) {
  {
    test::ChildProcess probe("strace", {"-V"}, ".");
    if (!probe.Started() || probe.Wait(20000).exitCode != 0) GTEST_SKIP() << "needs strace";
  }
  const std::string dir = test::PreparedDir("save_sync");
  test::WriteStudentFile(dir + "/Anna.Dat", "Anna", {});
  Script script(test::kVgaScreen);
  script.Start().Click(300, test::RowY(15));
  test::FileItem(script, 61).Key("ENTER").Key("Y");
  test::QuitByClick(script);
  test::WriteFileText(dir + "/script.txt", script.Text());
  test::ChildProcess child(
      "strace",
      {"-f", "-qq", "-o", dir + "/calls.txt", "-e", "trace=rename,renameat,renameat2,openat,fsync",
       HV_BINARY, "--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir, "Anna.Dat"},
      dir, {LeaksUncheckedUnderTrace()});
  ASSERT_TRUE(child.Started());
  const test::RunResult run = child.Wait();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  if (test::ReadFileText(dir + "/calls.txt").find("fsync(") == std::string::npos) {
    GTEST_SKIP() << "strace could not follow the program here: " << run.err;
  }
  EXPECT_EQ(test::ReadStudentFile(dir + "/Anna.Dat").entryCount, 1);
  // The rename over Anna.Dat, then the folder opened and flushed.
  std::istringstream calls(test::ReadFileText(dir + "/calls.txt"));
  const std::regex renamed(R"(rename.*"Anna\.Dat\.\$\$\$".*"Anna\.Dat".*= 0$)");
  const std::regex folderOpened(R"(openat\(AT_FDCWD, "\.", [^)]*O_DIRECTORY[^)]*\) = (\d+)$)");
  std::string line, folderFd;
  bool afterRename = false, flushed = false;
  while (std::getline(calls, line) && !flushed) {
    std::smatch m;
    if (!afterRename) {
      afterRename = std::regex_search(line, renamed);
    } else if (folderFd.empty() && std::regex_search(line, m, folderOpened)) {
      folderFd = m[1];
    } else if (!folderFd.empty()) {
      flushed = line.find("fsync(" + folderFd + ")") != std::string::npos &&
                line.find("= 0") != std::string::npos;
    }
  }
  EXPECT_TRUE(afterRename) << test::ReadFileText(dir + "/calls.txt");
  EXPECT_TRUE(flushed) << test::ReadFileText(dir + "/calls.txt");
  test::Done(dir);
}

// "Zoë.dat" typed in Save To is "Zoë.dat" on the disk, and given on the command line in
// another case it is loaded again.
TEST(HostFilesE2e, ANameWithAnAccentIsUtf8OnTheDiskAndFoundInAnyCase) {
  const std::string dir = test::PreparedDir("accent");
  Script first(test::kVgaScreen);
  first.Start().Click(300, test::RowY(15));
  test::FileItem(first, 61);
  test::Retype(first, 7, "Zoe");
  test::Retype(first, 11, "Zo\u00EB.dat");
  test::QuitByClick(first);
  test::RunResult run = test::RunHarmovista({}, first.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string saved = dir + "/Zo\u00EB.dat";
  EXPECT_EQ(test::ReadStudentFile(saved).name, "Zoe");

  // The second run loads it by a name in other letters' case and saves a copy of it.
  Script second(test::kVgaScreen);
  second.Start();
  test::FileItem(second, 61);
  test::Retype(second, 7, "Copy.Dat");
  test::QuitByClick(second);
  run = test::RunHarmovista({"zo\u00EB.DAT"}, second.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::ReadBytesOf(dir + "/Copy.Dat"), test::ReadBytesOf(saved));
  test::Done(dir);
}

// Saving "s.dat" beside "S.DAT" is saving over it: the program asks first, and No leaves it.
TEST(HostFilesE2e, SavingANameInAnotherCaseReplacesTheFileThatIsThere) {
  const std::string dir = test::PreparedDir("case");
  test::WriteStudentFile(dir + "/S.DAT", "Old", {});
  const auto old = test::ReadBytesOf(dir + "/S.DAT");
  Script script(test::kVgaScreen);
  script.Start().Click(300, test::RowY(15)).Shot("before");
  test::FileItem(script, 61);
  test::Retype(script, 7, "Ann");
  test::Retype(script, 11, "s.dat").Shot("asked").Key("N").Shot("kept");
  const test::RunResult declined = test::RunHarmovista({}, script.Text() + "close\n", dir);
  ASSERT_EQ(declined.exitCode, 0) << declined.err;
  test::PngImage before, asked;
  ASSERT_TRUE(test::LoadPng(dir + "/before.png", before));
  ASSERT_TRUE(test::LoadPng(dir + "/asked.png", asked));
  EXPECT_GT(test::DifferingPixels(before, asked), 500);  // "File Exists. Replace it?"
  EXPECT_EQ(test::ReadBytesOf(dir + "/S.DAT"), old);

  Script again(test::kVgaScreen);
  again.Start().Click(300, test::RowY(15));
  test::FileItem(again, 61);
  test::Retype(again, 7, "Ann");
  test::Retype(again, 11, "s.dat").Key("Y");
  test::QuitByClick(again);
  const test::RunResult replaced = test::RunHarmovista({}, again.Text(), dir);
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(test::ReadStudentFile(dir + "/S.DAT").name, "Ann");
  EXPECT_FALSE(test::FileExists(dir + "/s.dat"));
  test::Done(dir);
}

}  // namespace
}  // namespace hv
