// DOS file services and their error codes.
#include "platform/devices/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace hv::pc {
namespace {

namespace fs = std::filesystem;

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hv-dosfiles-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, const std::string& data) {
    std::ofstream(Path(name), std::ios::binary) << data;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(DosFilesTest, CreateWriteReadBack) {
  DosFiles files;
  uint16_t h = 0;
  ASSERT_EQ(files.Create(Path("Student.Dat"), h), kDosOk);
  EXPECT_EQ(h, 5);  // the first handle after the DOS devices
  uint16_t done = 0;
  ASSERT_EQ(files.Write(h, "Hvs2abc", 7, done), kDosOk);
  EXPECT_EQ(done, 7);
  EXPECT_EQ(files.Commit(h), kDosOk);
  EXPECT_EQ(files.Close(h), kDosOk);
  EXPECT_EQ(ReadFile("Student.Dat"), "Hvs2abc");

  ASSERT_EQ(files.Open(Path("Student.Dat"), DosFiles::kRead, h), kDosOk);
  char buf[16] = {};
  ASSERT_EQ(files.Read(h, buf, 4, done), kDosOk);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(std::string(buf, 4), "Hvs2");
  ASSERT_EQ(files.Read(h, buf, 16, done), kDosOk);  // a short read at the end is no error
  EXPECT_EQ(done, 3);
  ASSERT_EQ(files.Read(h, buf, 16, done), kDosOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(files.Write(h, "x", 1, done), kDosAccessDenied);  // opened for reading only
  EXPECT_EQ(files.Close(h), kDosOk);

  ASSERT_EQ(files.Open(Path("Student.Dat"), DosFiles::kWrite, h), kDosOk);
  EXPECT_EQ(files.Read(h, buf, 4, done), kDosAccessDenied);  // opened for writing only
  ASSERT_EQ(files.Write(h, "HV", 2, done), kDosOk);          // overwrites, does not truncate
  EXPECT_EQ(files.Close(h), kDosOk);
  EXPECT_EQ(ReadFile("Student.Dat"), "HVs2abc");
}

TEST_F(DosFilesTest, CreateTruncatesAndBackslashesSeparateFolders) {
  fs::create_directory(dir_ / "sub");
  WriteFile("sub/old.dat", "a long old content");
  DosFiles files;
  uint16_t h = 0, done = 0;
  std::string dosName = dir_.string() + "\\sub\\old.dat";
  ASSERT_EQ(files.Create(dosName, h), kDosOk);
  ASSERT_EQ(files.Write(h, "new", 3, done), kDosOk);
  ASSERT_EQ(files.Close(h), kDosOk);
  EXPECT_EQ(ReadFile("sub/old.dat"), "new");
}

TEST_F(DosFilesTest, MissingFileAndMissingFolder) {
  DosFiles files;
  uint16_t h = 77;
  EXPECT_EQ(files.Open(Path("nothing.dat"), DosFiles::kRead, h), kDosFileNotFound);
  EXPECT_EQ(files.Open(Path("nothing.dat"), DosFiles::kReadWrite, h), kDosFileNotFound);
  EXPECT_EQ(files.Open(Path("nofolder/nothing.dat"), DosFiles::kRead, h), kDosPathNotFound);
  EXPECT_EQ(files.Create(Path("nofolder/new.dat"), h), kDosPathNotFound);
  EXPECT_EQ(files.Delete(Path("nothing.dat")), kDosFileNotFound);
  EXPECT_EQ(files.Delete(Path("nofolder/nothing.dat")), kDosPathNotFound);
  EXPECT_EQ(files.Rename(Path("nothing.dat"), Path("other.dat")), kDosFileNotFound);
  WriteFile("here.dat", "x");
  EXPECT_EQ(files.Rename(Path("here.dat"), Path("nofolder/other.dat")), kDosPathNotFound);
  WriteFile("plain", "x");  // a file used as a folder
  EXPECT_EQ(files.Open(Path("plain/x.dat"), DosFiles::kRead, h), kDosPathNotFound);
  EXPECT_EQ(h, 77);  // no handle handed out
}

TEST_F(DosFilesTest, ReadOnlyFileRefusesWritingEvenForTheSuperUser) {
  WriteFile("Harmvst.Dat", "Hvs1 setup");
  ASSERT_EQ(chmod(Path("Harmvst.Dat").c_str(), 0444), 0);
  DosFiles files;
  uint16_t h = 0;
  EXPECT_EQ(files.Open(Path("Harmvst.Dat"), DosFiles::kWrite, h), kDosAccessDenied);
  EXPECT_EQ(files.Open(Path("Harmvst.Dat"), DosFiles::kReadWrite, h), kDosAccessDenied);
  EXPECT_EQ(files.Create(Path("Harmvst.Dat"), h), kDosAccessDenied);
  EXPECT_EQ(files.Delete(Path("Harmvst.Dat")), kDosAccessDenied);
  WriteFile("temp.dat", "replacement");
  EXPECT_EQ(files.Rename(Path("temp.dat"), Path("Harmvst.Dat")), kDosAccessDenied);
  EXPECT_EQ(ReadFile("Harmvst.Dat"), "Hvs1 setup");  // untouched by every attempt
  ASSERT_EQ(files.Open(Path("Harmvst.Dat"), DosFiles::kRead, h), kDosOk);
  EXPECT_EQ(files.Close(h), kDosOk);
}

TEST_F(DosFilesTest, FolderIsNotAFile) {
  fs::create_directory(dir_ / "folder");
  DosFiles files;
  uint16_t h = 0;
  EXPECT_EQ(files.Open(Path("folder"), DosFiles::kRead, h), kDosAccessDenied);
  EXPECT_EQ(files.Create(Path("folder"), h), kDosAccessDenied);
}

TEST_F(DosFilesTest, TooManyOpenFilesAndHandleReuse) {
  WriteFile("f.dat", "x");
  DosFiles files;
  std::vector<uint16_t> handles;
  for (int i = 0; i < DosFiles::kMaxOpen; ++i) {
    uint16_t h = 0;
    ASSERT_EQ(files.Open(Path("f.dat"), DosFiles::kRead, h), kDosOk) << i;
    handles.push_back(h);
  }
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 5 + DosFiles::kMaxOpen - 1);
  uint16_t h = 0;
  EXPECT_EQ(files.Open(Path("f.dat"), DosFiles::kRead, h), kDosTooManyFiles);
  EXPECT_EQ(files.Create(Path("g.dat"), h), kDosTooManyFiles);
  EXPECT_FALSE(fs::exists(dir_ / "g.dat"));
  ASSERT_EQ(files.Close(handles[3]), kDosOk);
  ASSERT_EQ(files.Open(Path("f.dat"), DosFiles::kRead, h), kDosOk);
  EXPECT_EQ(h, handles[3]);  // the lowest free handle comes back
  // The destructor closes the rest.
}

TEST_F(DosFilesTest, InvalidHandles) {
  DosFiles files;
  char buf[4];
  uint16_t done = 9;
  EXPECT_EQ(files.Read(5, buf, 4, done), kDosInvalidHandle);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(files.Write(0, buf, 4, done), kDosInvalidHandle);
  EXPECT_EQ(files.Close(12), kDosInvalidHandle);
  EXPECT_EQ(files.Commit(12), kDosInvalidHandle);
  uint16_t h = 0;
  WriteFile("f.dat", "x");
  ASSERT_EQ(files.Open(Path("f.dat"), DosFiles::kRead, h), kDosOk);
  ASSERT_EQ(files.Close(h), kDosOk);
  EXPECT_EQ(files.Close(h), kDosInvalidHandle);  // closed twice
}

TEST_F(DosFilesTest, RenameReplacesAndDeleteRemoves) {
  WriteFile("new.tmp", "fresh");
  WriteFile("Student.Dat", "stale");
  DosFiles files;
  EXPECT_EQ(files.Rename(Path("new.tmp"), Path("Student.Dat")), kDosOk);
  EXPECT_EQ(ReadFile("Student.Dat"), "fresh");
  EXPECT_FALSE(fs::exists(dir_ / "new.tmp"));
  EXPECT_EQ(files.Delete(Path("Student.Dat")), kDosOk);
  EXPECT_FALSE(fs::exists(dir_ / "Student.Dat"));
}

TEST_F(DosFilesTest, TheSetFreeSpaceFillsUpLikeADisk) {
  DosFiles files;
  uint16_t h = 0, done = 7;
  ASSERT_EQ(files.Create(Path("Student.Dat"), h), kDosOk);
  files.SetFreeSpace(10);
  ASSERT_EQ(files.Write(h, "abcd", 4, done), kDosOk);
  EXPECT_EQ(done, 4);
  // Like DOS: no error, but fewer bytes written than asked; then nothing fits any more.
  ASSERT_EQ(files.Write(h, "efghijklmn", 10, done), kDosOk);
  EXPECT_EQ(done, 6);
  EXPECT_EQ(files.Write(h, "o", 1, done), kDosWriteFault);
  EXPECT_EQ(done, 0);
  files.SetFreeSpace(-1);  // only the host's disk limits again
  ASSERT_EQ(files.Write(h, "xyz", 3, done), kDosOk);
  EXPECT_EQ(done, 3);
  EXPECT_EQ(files.Close(h), kDosOk);
  EXPECT_EQ(ReadFile("Student.Dat"), "abcdefghijxyz");
}

// A FIFO, a device and a folder are no files: each is refused at once, the FIFO and the device
// as a drive that is not ready, the folder as DOS refuses one, and none is replaced.
TEST_F(DosFilesTest, ANameThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(mkfifo(Path("Pipe.Dat").c_str(), 0644), 0);
  // Both ends held open here: a call that opened the FIFO would not wait, but return a handle.
  const int pipeEnds = ::open(Path("Pipe.Dat").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipeEnds, 0);
  fs::create_symlink("/dev/zero", dir_ / "Zero.Dat");
  fs::create_directory(dir_ / "Folder.Dat");
  WriteFile("new.tmp", "fresh");
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"Pipe.Dat", kDosNotReady}, {"Zero.Dat", kDosNotReady}, {"Folder.Dat", kDosAccessDenied}};
  DosFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t h = 77;
    EXPECT_EQ(files.Open(Path(c.name), DosFiles::kRead, h), c.error);
    EXPECT_EQ(files.Open(Path(c.name), DosFiles::kWrite, h), c.error);
    EXPECT_EQ(files.Open(Path(c.name), DosFiles::kReadWrite, h), c.error);
    EXPECT_EQ(files.Create(Path(c.name), h), c.error);
    EXPECT_EQ(h, 77);
    EXPECT_EQ(files.Rename(Path("new.tmp"), Path(c.name)), c.error);
    EXPECT_EQ(ReadFile("new.tmp"), "fresh");
  }
  ::close(pipeEnds);
  struct stat st {};
  ASSERT_EQ(lstat(Path("Pipe.Dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_symlink(dir_ / "Zero.Dat"));
}

TEST_F(DosFilesTest, NamesAreCodePage437ForTheProgramAndUtf8OnTheDisk) {
  DosFiles files;
  uint16_t h = 0, done = 0;
  // "Zoe" with a diaeresis, and a name with a box-drawing character and a Greek letter.
  ASSERT_EQ(files.Create(Path("Zo\x89.dat"), h), kDosOk);
  ASSERT_EQ(files.Write(h, "Z", 1, done), kDosOk);
  ASSERT_EQ(files.Close(h), kDosOk);
  ASSERT_EQ(files.Create(Path("\xC9\xE0.dat"), h), kDosOk);
  ASSERT_EQ(files.Close(h), kDosOk);
  EXPECT_EQ(ReadFile("Zo\xC3\xAB.dat"), "Z");
  EXPECT_TRUE(fs::exists(dir_ / "\xE2\x95\x94\xCE\xB1.dat"));
  ASSERT_EQ(files.Open(Path("Zo\x89.dat"), DosFiles::kRead, h), kDosOk);
  ASSERT_EQ(files.Close(h), kDosOk);

  // Every character of the set survives the way there and back.
  std::string all;
  for (int c = 0x20; c <= 0xFF; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(DosNameFromHost(HostNameFromDos(all)), all);
  // A host name that DOS cannot spell: a character outside the set, or bytes that are no UTF-8.
  EXPECT_EQ(DosNameFromHost("\xE2\x82\xAC.dat"), std::nullopt);  // the euro sign
  EXPECT_EQ(DosNameFromHost("\xC3"), std::nullopt);
  EXPECT_EQ(DosNameFromHost("a\x89"
                            "b"),
            std::nullopt);
  EXPECT_EQ(DosNameFromHost("\xC3\xB8"), std::nullopt);  // o with stroke: only a look-alike
}

// Each call finds an existing file, and each part of its path, whatever the case of the name.
TEST_F(DosFilesTest, NamesMatchWithoutRegardToCase) {
  fs::create_directory(dir_ / "Data");
  const struct {
    const char* onDisk;
    const char* typed;
  } cases[] = {
      {"S.DAT", "s.dat"},
      {"Data/Anna.Dat", "DATA\\ANNA.DAT"},
      {"\xC3\x9C"
       "BER.DAT",
       "\x81"
       "ber.dat"},  // U umlaut and its small form
  };
  DosFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onDisk);
    WriteFile(c.onDisk, "old contents");
    uint16_t h = 0, done = 0;
    char buf[3] = {};
    ASSERT_EQ(files.Open(Path(c.typed), DosFiles::kRead, h), kDosOk);
    ASSERT_EQ(files.Read(h, buf, 3, done), kDosOk);
    EXPECT_EQ(std::string(buf, done), "old");
    ASSERT_EQ(files.Close(h), kDosOk);
    ASSERT_EQ(files.Create(Path(c.typed), h), kDosOk);  // truncates the file that is there
    ASSERT_EQ(files.Write(h, "new", 3, done), kDosOk);
    ASSERT_EQ(files.Close(h), kDosOk);
    EXPECT_EQ(ReadFile(c.onDisk), "new");
    WriteFile("new.tmp", "renamed");
    ASSERT_EQ(files.Rename(Path("new.tmp"), Path(c.typed)), kDosOk);
    EXPECT_EQ(ReadFile(c.onDisk), "renamed");
    ASSERT_EQ(files.Delete(Path(c.typed)), kDosOk);
    EXPECT_FALSE(fs::exists(dir_ / c.onDisk));
  }
  // The name as spelled comes first; a new name is created as typed.
  WriteFile("a.dat", "small");
  WriteFile("A.DAT", "capital");
  uint16_t h = 0, done = 0;
  char buf[8] = {};
  ASSERT_EQ(files.Open(Path("A.DAT"), DosFiles::kRead, h), kDosOk);
  ASSERT_EQ(files.Read(h, buf, 8, done), kDosOk);
  EXPECT_EQ(std::string(buf, done), "capital");
  ASSERT_EQ(files.Close(h), kDosOk);
  ASSERT_EQ(files.Create(Path("New.Dat"), h), kDosOk);
  ASSERT_EQ(files.Close(h), kDosOk);
  EXPECT_TRUE(fs::exists(dir_ / "New.Dat"));
}

// A rename over an existing file replaces what the name stands for, and the replacement is
// the same file to its users.
TEST_F(DosFilesTest, ARenameReplacesTheFileALinkNamesAndKeepsItsPermissionsAndOwner) {
  fs::create_directory(dir_ / "store");
  const struct {
    const char* link;    // null: the name itself is the file
    const char* target;  // where the link points, as stored in it
    const char* file;    // the file replaced
    mode_t mode;
  } cases[] = {
      {nullptr, nullptr, "Plain.Dat", 0600},
      {"Link.Dat", "store/Anna.Dat", "store/Anna.Dat", 0640},
      {"Chain.Dat", "Link2.Dat", "store/Bert.Dat", 0604},  // a link to a link
  };
  fs::create_symlink("store/Bert.Dat", dir_ / "Link2.Dat");
  DosFiles files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file, "old");
    ASSERT_EQ(chmod(Path(c.file).c_str(), c.mode), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(Path(c.file).c_str(), 1234, 5678), 0);
    }
    if (c.link != nullptr) fs::create_symlink(c.target, dir_ / c.link);
    const std::string name = c.link != nullptr ? c.link : c.file;
    WriteFile("new.tmp", "new");
    ASSERT_EQ(chmod(Path("new.tmp").c_str(), 0644), 0);
    ASSERT_EQ(files.Rename(Path("new.tmp"), Path(name)), kDosOk);
    EXPECT_EQ(ReadFile(c.file), "new");
    if (c.link != nullptr) {
      EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
    }
    struct stat st {};
    ASSERT_EQ(stat(Path(c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (geteuid() == 0) {
      EXPECT_EQ(st.st_uid, 1234u);
      EXPECT_EQ(st.st_gid, 5678u);
    }
  }
  // A link to nothing yet: the rename makes its target; a loop of links names no file.
  fs::create_symlink("store/Later.Dat", dir_ / "Later.Dat");
  WriteFile("new.tmp", "first");
  ASSERT_EQ(files.Rename(Path("new.tmp"), Path("Later.Dat")), kDosOk);
  EXPECT_EQ(ReadFile("store/Later.Dat"), "first");
  fs::create_symlink("Loop2.Dat", dir_ / "Loop1.Dat");
  fs::create_symlink("Loop1.Dat", dir_ / "Loop2.Dat");
  WriteFile("new.tmp", "again");
  EXPECT_EQ(files.Rename(Path("new.tmp"), Path("Loop1.Dat")), kDosPathNotFound);
  EXPECT_EQ(ReadFile("new.tmp"), "again");
  // Another hard link of the replaced file keeps the old contents.
  WriteFile("Hard.Dat", "old");
  fs::create_hard_link(dir_ / "Hard.Dat", dir_ / "Other.Dat");
  ASSERT_EQ(files.Rename(Path("new.tmp"), Path("Hard.Dat")), kDosOk);
  EXPECT_EQ(ReadFile("Hard.Dat"), "again");
  EXPECT_EQ(ReadFile("Other.Dat"), "old");
}

namespace {
volatile std::sig_atomic_t g_usr1 = 0;
extern "C" void OnUsr1(int) {
  g_usr1 = 1;
}
}  // namespace

// A file call that waits on the host (here an open that must wait for another user's lease on
// the file to be given up) ends when a signal comes and the interrupt check throws.
TEST_F(DosFilesTest, AnInterruptCheckThatThrowsEndsABlockedCall) {
  WriteFile("Leased.Dat", "data");
  struct sigaction ignore {
  }, oldIo{}, usr1{}, oldUsr1{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGIO, &ignore, &oldIo), 0);  // the lease holder's break notice
  usr1.sa_handler = OnUsr1;                         // no SA_RESTART: the call is interrupted
  ASSERT_EQ(sigaction(SIGUSR1, &usr1, &oldUsr1), 0);
  g_usr1 = 0;
  const int leased = ::open(Path("Leased.Dat").c_str(), O_RDONLY);
  ASSERT_GE(leased, 0);
  if (fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
    ::close(leased);
    sigaction(SIGIO, &oldIo, nullptr);
    sigaction(SIGUSR1, &oldUsr1, nullptr);
    GTEST_SKIP() << "no leases here: " << std::strerror(errno);
  }
  // Once the open waits (the lease is being broken), the signal comes.
  const pthread_t caller = pthread_self();
  std::atomic<bool> returned{false};
  std::thread signaller([&] {
    while (!returned && fcntl(leased, F_GETLEASE) == F_RDLCK) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!returned) pthread_kill(caller, SIGUSR1);
  });
  struct Stop {};
  int checks = 0;
  DosFiles files;
  files.SetInterruptCheck([&] {
    ++checks;
    if (g_usr1 != 0) throw Stop{};
  });
  uint16_t h = 0;
  EXPECT_THROW(files.Open(Path("Leased.Dat"), DosFiles::kWrite, h), Stop);
  returned = true;
  signaller.join();
  fcntl(leased, F_SETLEASE, F_UNLCK);
  ::close(leased);
  sigaction(SIGIO, &oldIo, nullptr);
  sigaction(SIGUSR1, &oldUsr1, nullptr);
  EXPECT_EQ(checks, 1);
}

// A small real file system that fills up: a 16 KiB tmpfs (needs the right to mount).
class SmallDisk {
 public:
  SmallDisk() {
    std::string tmpl = (fs::temp_directory_path() / "hv-dosfull-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    path_ = tmpl;
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount(path_.c_str());
    if (!path_.empty()) rmdir(path_.c_str());
  }
  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_, error_;
  bool mounted_ = false;
};

TEST(DosFilesFault, DiskFullPartWayReportsFewerBytesWritten) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Error();
  DosFiles files;
  uint16_t h = 0, done = 0;
  ASSERT_EQ(files.Create(disk.Path("Student.Dat"), h), kDosOk);
  std::vector<char> block(10000, 'x');
  ASSERT_EQ(files.Write(h, block.data(), 10000, done), kDosOk);
  EXPECT_EQ(done, 10000);
  // Like DOS: no error, but fewer bytes written than asked.
  ASSERT_EQ(files.Write(h, block.data(), 10000, done), kDosOk);
  EXPECT_EQ(done, 16384 - 10000);
  // Nothing at all fits any more: the write fails.
  EXPECT_EQ(files.Write(h, block.data(), 10000, done), kDosWriteFault);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(files.Close(h), kDosOk);
}

// A link to a file on another disk: the rename cannot move the new file there, so it goes as
// a copy that takes the place of the old one. A rename to another disk by name is refused.
TEST(DosFilesFault, ALinkToAFileOnAnotherDiskIsReplacedByACopy) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Error();
  std::string tmpl = (fs::temp_directory_path() / "hv-doslink-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const std::string target = disk.Path("Anna.Dat");
  std::ofstream(target) << "old";
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  fs::create_symlink(target, dir / "Anna.Dat");
  std::ofstream(dir / "new.tmp") << "new";
  DosFiles files;
  EXPECT_EQ(files.Rename((dir / "new.tmp").string(), disk.Path("Other.Dat")), kDosNotSameDevice);
  ASSERT_EQ(files.Rename((dir / "new.tmp").string(), (dir / "Anna.Dat").string()), kDosOk);
  EXPECT_TRUE(fs::is_symlink(dir / "Anna.Dat"));
  EXPECT_FALSE(fs::exists(dir / "new.tmp"));
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(target).parent_path()))
    ++entries;
  EXPECT_EQ(entries, 1);  // no copy left beside it
  fs::remove_all(dir);
}

TEST(DosErrors, ErrnoMapping) {
  struct Case {
    int err, dos;
  };
  const Case cases[] = {
      {0, 0},         {ENOENT, 2},    {ENOTDIR, 3},   {EMFILE, 4},       {ENFILE, 4},
      {EACCES, 5},    {EPERM, 5},     {EROFS, 5},     {EISDIR, 5},       {EBADF, 6},
      {ENOSPC, 0x1D}, {EDQUOT, 0x1D}, {EIO, 0x1E},    {EEXIST, 0x50},    {EXDEV, 0x11},
      {EINVAL, 0x1F}, {ENOMEM, 0x1F}, {EAGAIN, 0x1F}, {ENAMETOOLONG, 3}, {ENXIO, 0x15},
      {ENODEV, 0x15},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << c.err;
}

}  // namespace
}  // namespace hv::pc
