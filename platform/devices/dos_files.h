// DOS file services on the host's file system, with DOS error codes mapped from errno:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid handle,
// 0x11 not same device, 0x15 not ready, 0x1D write fault (disk full), 0x1E read fault,
// 0x1F general failure, 0x50 file exists.
//
// DOS names are code page 437 and case-insensitive; host names are UTF-8 and case-sensitive.
// Every name the program gives is converted to UTF-8, and each part of it that is not there as
// spelled is looked up in its folder without regard to case, so `s.dat` finds `S.DAT`. Only
// regular files are files: a folder is refused as DOS refuses one (access denied), anything
// else (a FIFO, a device, a socket) as a drive that is not ready, without waiting on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hv::pc {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotSameDevice = 0x11,
  kDosNotReady = 0x15,
  kDosWriteFault = 0x1D,
  kDosReadFault = 0x1E,
  kDosGeneralFailure = 0x1F,
  kDosFileExists = 0x50,
};

int DosErrorFromErrno(int err);

// A DOS name (code page 437) as the host spells it (UTF-8), and back. Characters 0..0x7F stay
// as they are. A host name with a character code page 437 does not have, or that is not valid
// UTF-8, has no DOS form.
std::string HostNameFromDos(std::string_view dosName);
std::optional<std::string> DosNameFromHost(std::string_view hostName);

class DosFiles {
 public:
  enum OpenMode { kRead = 0, kWrite = 1, kReadWrite = 2 };
  DosFiles() = default;
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Each returns a DOS error code, 0 on success. Names are paths as typed (relative to the
  // current directory); a backslash is taken as a path separator.
  int Open(const std::string& name, OpenMode mode, uint16_t& handle);
  int Create(const std::string& name, uint16_t& handle);  // truncates an existing file
  int Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& done);
  int Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done);
  int Close(uint16_t handle);
  // Replaces `to` if it exists. A symbolic link at `to` is kept and its target replaced; the
  // replacement takes the replaced file's permission bits, and its owner and group where the
  // program may set them; the folder is flushed to the disk after the rename. Another hard
  // link of the replaced file keeps the old contents.
  int Rename(const std::string& from, const std::string& to);
  int Delete(const std::string& name);
  // Flushes the file's data to the disk (so that a rename after it is safe).
  int Commit(uint16_t handle);

  // The disk takes at most this many more bytes; then writes behave as on a full disk (fewer
  // bytes written, or a write fault when none fit). Negative: only the host's disk limits.
  void SetFreeSpace(long long bytes) { freeSpace_ = bytes; }
  // Called when a host call was interrupted by a signal, before it is tried again; it may
  // throw to end the call (the host ends the run on SIGINT and SIGTERM this way).
  void SetInterruptCheck(std::function<void()> check) { interruptCheck_ = std::move(check); }

  static constexpr int kMaxOpen = 15;

 private:
  // Handles 0..4 are DOS's own devices; files get the lowest free number from 5 on.
  static constexpr uint16_t kFirstHandle = 5;
  int AddHandle(int fd, uint16_t& handle);
  void Interrupted();
  // Moves `src` to `dst` on another disk by a copy written beside `dst` and renamed over it.
  int CopyToOtherDisk(const std::string& src, const std::string& dst);
  std::map<uint16_t, int> fds_;  // DOS handle -> host descriptor
  long long freeSpace_ = -1;
  std::function<void()> interruptCheck_;
};

}  // namespace hv::pc
