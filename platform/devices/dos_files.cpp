// DOS file services on the host's file system.
#include "platform/devices/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hv::pc {

namespace {

std::string HostPath(const std::string& name) {
  std::string path = name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// A missing file is "file not found" when its folder is there, else "path not found".
int MissingEntryError(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : path.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosFileNotFound;
  return kDosPathNotFound;
}

int ErrorForPath(int err, const std::string& path) {
  if (err == ENOENT) return MissingEntryError(path);
  return DosErrorFromErrno(err);
}

// DOS protects a file whose read-only attribute is set, whoever runs the program: a file
// nobody may write to cannot be opened for writing, created over, replaced or deleted.
bool ReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A read or write the handle's open mode does not allow is refused (the handle itself is good).
int TransferError(int err) {
  return err == EBADF ? kDosAccessDenied : DosErrorFromErrno(err);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kDosWriteFault;
    case EIO:
      return kDosReadFault;
    case EEXIST:
      return kDosFileExists;
    case EXDEV:
      return kDosNotSameDevice;
    default:
      return kDosGeneralFailure;
  }
}

DosFiles::~DosFiles() {
  for (const auto& [handle, fd] : fds_) ::close(fd);
}

int DosFiles::AddHandle(int fd, uint16_t& handle) {
  uint16_t h = kFirstHandle;
  while (fds_.count(h) != 0) ++h;
  fds_[h] = fd;
  handle = h;
  return kDosOk;
}

int DosFiles::Open(const std::string& name, OpenMode mode, uint16_t& handle) {
  if (fds_.size() >= kMaxOpen) return kDosTooManyFiles;
  std::string path = HostPath(name);
  int flags = mode == kRead ? O_RDONLY : mode == kWrite ? O_WRONLY : O_RDWR;
  if (mode != kRead && ReadOnlyFile(path)) return kDosAccessDenied;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorForPath(errno, path);
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // a folder is not a file
    ::close(fd);
    return kDosAccessDenied;
  }
  return AddHandle(fd, handle);
}

int DosFiles::Create(const std::string& name, uint16_t& handle) {
  if (fds_.size() >= kMaxOpen) return kDosTooManyFiles;
  std::string path = HostPath(name);
  if (ReadOnlyFile(path) || IsFolder(path)) return kDosAccessDenied;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // With O_CREAT a missing entry can only be a missing folder.
    return errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno);
  }
  return AddHandle(fd, handle);
}

int DosFiles::Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return kDosInvalidHandle;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::read(it->second, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? kDosReadFault : TransferError(errno);
    }
    if (n == 0) break;  // end of file
    done = static_cast<uint16_t>(done + n);
  }
  return kDosOk;
}

int DosFiles::Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return kDosInvalidHandle;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::write(it->second, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      bool full = err == ENOSPC;
#ifdef EDQUOT
      full = full || err == EDQUOT;
#endif
      // Like DOS, a disk that fills up part way reports success with fewer bytes written.
      if (full && done > 0) return kDosOk;
      return err == EIO ? kDosWriteFault : TransferError(err);
    }
    if (n == 0) break;
    done = static_cast<uint16_t>(done + n);
  }
  return kDosOk;
}

int DosFiles::Close(uint16_t handle) {
  auto it = fds_.find(handle);
  if (it == fds_.end()) return kDosInvalidHandle;
  int fd = it->second;
  fds_.erase(it);
  // The handle is free whatever close says; a late write error still reaches the caller.
  if (::close(fd) != 0 && errno != EINTR) {
    return errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
  }
  return kDosOk;
}

int DosFiles::Rename(const std::string& from, const std::string& to) {
  std::string src = HostPath(from);
  std::string dst = HostPath(to);
  if (ReadOnlyFile(dst)) return kDosAccessDenied;
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    int err = errno;
    if (err == ENOENT) {
      // Either name may be the missing one.
      struct stat st {};
      if (lstat(src.c_str(), &st) != 0) return MissingEntryError(src);
      return kDosPathNotFound;
    }
    return DosErrorFromErrno(err);
  }
  return kDosOk;
}

int DosFiles::Delete(const std::string& name) {
  std::string path = HostPath(name);
  if (ReadOnlyFile(path)) return kDosAccessDenied;
  if (::unlink(path.c_str()) != 0) return ErrorForPath(errno, path);
  return kDosOk;
}

int DosFiles::Commit(uint16_t handle) {
  auto it = fds_.find(handle);
  if (it == fds_.end()) return kDosInvalidHandle;
  if (::fsync(it->second) != 0) {
    // A device (or a file system without the notion) has nothing to flush.
    if (errno == EINVAL || errno == EROFS) return kDosOk;
    return errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
  }
  return kDosOk;
}

}  // namespace hv::pc
