// DOS file services and their error codes.
#include "platform/devices/dos_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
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

TEST(DosFilesFault, WritingToAFullDeviceIsAWriteFault) {
  DosFiles files;
  uint16_t h = 0, done = 7;
  ASSERT_EQ(files.Open("/dev/full", DosFiles::kWrite, h), kDosOk);
  EXPECT_EQ(files.Write(h, "data", 4, done), kDosWriteFault);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(files.Commit(h), kDosOk);  // a device has nothing to flush
  EXPECT_EQ(files.Close(h), kDosOk);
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

TEST(DosErrors, ErrnoMapping) {
  struct Case {
    int err, dos;
  };
  const Case cases[] = {
      {0, 0},         {ENOENT, 2},    {ENOTDIR, 3},   {EMFILE, 4},       {ENFILE, 4},
      {EACCES, 5},    {EPERM, 5},     {EROFS, 5},     {EISDIR, 5},       {EBADF, 6},
      {ENOSPC, 0x1D}, {EDQUOT, 0x1D}, {EIO, 0x1E},    {EEXIST, 0x50},    {EXDEV, 0x11},
      {EINVAL, 0x1F}, {ENOMEM, 0x1F}, {EAGAIN, 0x1F}, {ENAMETOOLONG, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << c.err;
}

}  // namespace
}  // namespace hv::pc
