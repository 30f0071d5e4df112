// DOS file services on the host's file system, with DOS error codes mapped from errno:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid handle,
// 0x11 not same device, 0x1D write fault (disk full), 0x1E read fault, 0x1F general failure,
// 0x50 file exists.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace hv::pc {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotSameDevice = 0x11,
  kDosWriteFault = 0x1D,
  kDosReadFault = 0x1E,
  kDosGeneralFailure = 0x1F,
  kDosFileExists = 0x50,
};

int DosErrorFromErrno(int err);

class DosFiles {
 public:
  enum OpenMode { kRead = 0, kWrite = 1, kReadWrite = 2 };
  DosFiles() = default;
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Each returns a DOS error code, 0 on success. Names are host paths as typed (relative to
  // the current directory); a backslash is taken as a path separator.
  int Open(const std::string& name, OpenMode mode, uint16_t& handle);
  int Create(const std::string& name, uint16_t& handle);  // truncates an existing file
  int Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& done);
  int Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done);
  int Close(uint16_t handle);
  int Rename(const std::string& from, const std::string& to);  // replaces `to` if it exists
  int Delete(const std::string& name);
  // Flushes the file's data to the disk (so that a rename after it is safe).
  int Commit(uint16_t handle);

  static constexpr int kMaxOpen = 15;

 private:
  // Handles 0..4 are DOS's own devices; files get the lowest free number from 5 on.
  static constexpr uint16_t kFirstHandle = 5;
  int AddHandle(int fd, uint16_t& handle);
  std::map<uint16_t, int> fds_;  // DOS handle -> host descriptor
};

}  // namespace hv::pc
