// DOS file services on the host's file system.
#include "platform/devices/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/devices/text_screen.h"

namespace hv::pc {

namespace {

// DOS's upper-case forms of the letters of code page 437 that have one: a-z and the accented
// letters whose capitals are in the set.
uint8_t FoldCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x81:  // u umlaut
      return 0x9A;
    case 0x82:  // e acute
      return 0x90;
    case 0x84:  // a umlaut
      return 0x8E;
    case 0x86:  // a ring
      return 0x8F;
    case 0x87:  // c cedilla
      return 0x80;
    case 0x91:  // ae
      return 0x92;
    case 0x94:  // o umlaut
      return 0x99;
    case 0xA4:  // n tilde
      return 0xA5;
    default:
      return c;
  }
}

// differs: file-names-any-case
bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<uint8_t>(a[i])) != FoldCase(static_cast<uint8_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& entry) {
  if (folder.empty()) return entry;
  if (folder.back() == '/') return folder + entry;
  return folder + "/" + entry;
}

// The entry of `folder` whose DOS name is `dosEntry` without regard to case (the first in
// name order when there are several); nullopt when there is none.
std::optional<std::string> FindWithoutCase(const std::string& folder, std::string_view dosEntry) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::optional<std::string> dos = DosNameFromHost(name);
    if (!dos || !SameDosName(*dos, dosEntry)) continue;
    if (!found || name < *found) found = name;
  }
  closedir(dir);
  return found;
}

// The host path of a DOS name: backslashes are separators, the characters are UTF-8, and each
// part that is not there as spelled is the entry of its folder that matches it without regard
// to case (or stays as spelled when none does, for a file to be created).
std::string HostPath(const std::string& name) {
  std::string dos = name;
  for (char& c : dos) {
    if (c == '\\') c = '/';
  }
  std::string path = dos.starts_with('/') ? "/" : "";
  size_t i = 0;
  while (i < dos.size()) {
    size_t slash = dos.find('/', i);
    if (slash == std::string::npos) slash = dos.size();
    const std::string part = dos.substr(i, slash - i);
    i = slash + 1;
    if (part.empty()) continue;
    const std::string spelled = Join(path, HostNameFromDos(part));
    if (part == "." || part == ".." || Exists(spelled)) {
      path = spelled;
    } else if (const std::optional<std::string> entry = FindWithoutCase(path, part)) {
      path = Join(path, *entry);
    } else {
      path = spelled;
    }
  }
  if (dos.ends_with('/') && !path.ends_with('/')) path += '/';
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".")
         : slash == 0               ? std::string("/")
                                    : path.substr(0, slash);
}

// A missing file is "file not found" when its folder is there, else "path not found".
int MissingEntryError(const std::string& path) {
  struct stat st {};
  if (stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosFileNotFound;
  return kDosPathNotFound;
}

int ErrorForPath(int err, const std::string& path) {
  if (err == ENOENT) return MissingEntryError(path);
  return DosErrorFromErrno(err);
}

// differs: read-only-as-dos
// DOS protects a file whose read-only attribute is set, whoever runs the program: a file
// nobody may write to cannot be opened for writing, created over, replaced or deleted.
bool ReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// differs: only-regular-files
// What a name that is there but is no regular file gives: a folder is refused as DOS refuses
// it, anything else (a FIFO, a device, a socket) is a drive that is not ready. 0 for a regular
// file or a missing name.
int NotAFileError(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return kDosOk;
  return S_ISDIR(st.st_mode) ? kDosAccessDenied : kDosNotReady;
}

// A read or write the handle's open mode does not allow is refused (the handle itself is good).
int TransferError(int err) {
  return err == EBADF ? kDosAccessDenied : DosErrorFromErrno(err);
}

// differs: save-through-links
// The file a name stands for: the target of a symbolic link (of a chain of them), or the name
// itself. nullopt for a chain that does not end.
std::optional<std::string> FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return path;
    target.resize(static_cast<size_t>(n));
    if (target.starts_with('/') || path.find('/') == std::string::npos) {
      path = target;
    } else {
      path = Join(FolderOf(path), target);
    }
  }
  return std::nullopt;
}

}  // namespace

// differs: file-names-utf8
std::string HostNameFromDos(std::string_view dosName) {
  std::string out;
  out.reserve(dosName.size());
  for (const char ch : dosName) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x80) {
      out.push_back(ch);
      continue;
    }
    const char32_t cp = Cp437ToUnicode(c);  // all of 0x80..0xFF lie below U+10000
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

std::optional<std::string> DosNameFromHost(std::string_view hostName) {
  std::string out;
  out.reserve(hostName.size());
  for (size_t i = 0; i < hostName.size();) {
    const auto c = static_cast<uint8_t>(hostName[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= hostName.size()) return std::nullopt;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(hostName[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    // Only the exact form of a character counts: a look-alike would name another file.
    int found = -1;
    for (int b = 0x80; b <= 0xFF && found < 0; ++b) {
      if (Cp437ToUnicode(static_cast<uint8_t>(b)) == cp) found = b;
    }
    if (found < 0) return std::nullopt;
    out.push_back(static_cast<char>(found));
  }
  return out;
}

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
    case ENXIO:
    case ENODEV:
      return kDosNotReady;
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

// differs: signals-during-file-calls
void DosFiles::Interrupted() {
  if (interruptCheck_) interruptCheck_();
}

int DosFiles::Open(const std::string& name, OpenMode mode, uint16_t& handle) {
  if (fds_.size() >= kMaxOpen) return kDosTooManyFiles;
  const std::string path = HostPath(name);
  if (const int refused = NotAFileError(path)) return refused;
  int flags = mode == kRead ? O_RDONLY : mode == kWrite ? O_WRONLY : O_RDWR;
  if (mode != kRead && ReadOnlyFile(path)) return kDosAccessDenied;
  int fd;
  while ((fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
    Interrupted();
  }
  if (fd < 0) return ErrorForPath(errno, path);
  struct stat st {};
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {  // swapped for something else meanwhile
    ::close(fd);
    return S_ISDIR(st.st_mode) ? kDosAccessDenied : kDosNotReady;
  }
  return AddHandle(fd, handle);
}

int DosFiles::Create(const std::string& name, uint16_t& handle) {
  if (fds_.size() >= kMaxOpen) return kDosTooManyFiles;
  const std::string path = HostPath(name);
  if (ReadOnlyFile(path)) return kDosAccessDenied;
  if (const int refused = NotAFileError(path)) return refused;
  int fd;
  while ((fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666)) < 0 &&
         errno == EINTR) {
    Interrupted();
  }
  if (fd < 0) {
    // With O_CREAT a missing entry can only be a missing folder.
    return errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno);
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? kDosAccessDenied : kDosNotReady;
  }
  return AddHandle(fd, handle);
}

int DosFiles::Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return kDosInvalidHandle;
  const int fd = it->second;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) {
        Interrupted();
        continue;
      }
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
  const int fd = it->second;
  const auto* in = static_cast<const uint8_t*>(buffer);
  // A disk with a set free space takes only that much.
  uint16_t fits = count;
  if (freeSpace_ >= 0 && freeSpace_ < count) fits = static_cast<uint16_t>(freeSpace_);
  bool full = fits < count;
  int result = kDosOk;
  while (done < fits) {
    ssize_t n = ::write(fd, in + done, fits - done);
    if (n < 0) {
      if (errno == EINTR) {
        Interrupted();
        continue;
      }
      const int err = errno;
      full = err == ENOSPC;
#ifdef EDQUOT
      full = full || err == EDQUOT;
#endif
      if (!full) result = err == EIO ? kDosWriteFault : TransferError(err);
      break;
    }
    if (n == 0) break;
    done = static_cast<uint16_t>(done + n);
  }
  if (freeSpace_ >= 0) freeSpace_ -= done;
  if (result != kDosOk) return result;
  // Like DOS, a disk that fills up part way reports success with fewer bytes written; one that
  // takes nothing at all is a write fault.
  return full && done == 0 ? kDosWriteFault : kDosOk;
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

namespace {

// differs: save-through-links
// Flushes a folder's entries to the disk (after a rename in it).
int SyncFolder(const std::string& folder, const std::function<void()>& interrupted) {
  int fd;
  while ((fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 && errno == EINTR) {
    interrupted();
  }
  if (fd < 0) return kDosOk;  // a folder that may not be read cannot be flushed by us
  int result = kDosOk;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) {
      interrupted();
      continue;
    }
    // A file system without the notion has nothing to flush.
    if (errno != EINVAL && errno != EROFS)
      result = errno == EIO ? kDosWriteFault : kDosGeneralFailure;
    break;
  }
  ::close(fd);
  return result;
}

}  // namespace

int DosFiles::CopyToOtherDisk(const std::string& src, const std::string& dst) {
  // Whatever ends the copy (an error, or a stop thrown by the interrupt check), the
  // descriptors are closed and an unfinished copy is removed.
  struct Copy {
    int in = -1, out = -1;
    std::string name;
    bool done = false;
    ~Copy() {
      if (in >= 0) ::close(in);
      if (out >= 0) ::close(out);
      if (!done && !name.empty()) ::unlink(name.c_str());
    }
  } c;
  while ((c.in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    Interrupted();
  }
  if (c.in < 0) return ErrorForPath(errno, src);
  struct stat st {};
  if (fstat(c.in, &st) != 0 || !S_ISREG(st.st_mode)) return kDosAccessDenied;
  std::string name = dst + ".XXXXXX";
  c.out = ::mkostemp(name.data(), O_CLOEXEC);
  if (c.out < 0) return DosErrorFromErrno(errno);
  c.name = name;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(c.in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      Interrupted();
      continue;
    }
    if (n < 0) return kDosReadFault;
    if (n == 0) break;
    for (ssize_t put = 0; put < n;) {
      const ssize_t m = ::write(c.out, buffer + put, static_cast<size_t>(n - put));
      if (m < 0 && errno == EINTR) {
        Interrupted();
      } else if (m <= 0) {
        return kDosWriteFault;
      } else {
        put += m;
      }
    }
  }
  // The copy takes what the file it replaces had (given to `src` before).
  if (::fchown(c.out, st.st_uid, st.st_gid) != 0) {
    [[maybe_unused]] const int ignored = ::fchown(c.out, static_cast<uid_t>(-1), st.st_gid);
  }
  if (::fchmod(c.out, st.st_mode & 07777) != 0) return DosErrorFromErrno(errno);
  while (::fsync(c.out) != 0) {
    if (errno == EINTR) {
      Interrupted();
      continue;
    }
    if (errno != EINVAL && errno != EROFS) return kDosWriteFault;
    break;
  }
  const int out = c.out;
  c.out = -1;
  if (::close(out) != 0 && errno != EINTR) return kDosWriteFault;
  if (::rename(c.name.c_str(), dst.c_str()) != 0) return DosErrorFromErrno(errno);
  c.done = true;
  ::unlink(src.c_str());
  return kDosOk;
}

// differs: rename-replaces
int DosFiles::Rename(const std::string& from, const std::string& to) {
  const std::string src = HostPath(from);
  const std::string named = HostPath(to);
  const std::optional<std::string> target = FollowLinks(named);
  if (!target) return kDosPathNotFound;
  const std::string& dst = *target;
  if (ReadOnlyFile(dst)) return kDosAccessDenied;
  struct stat old {};
  const bool replacing = ::stat(dst.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) {
    return S_ISDIR(old.st_mode) ? kDosAccessDenied : kDosNotReady;
  }
  struct stat moved {};
  if (replacing && ::lstat(src.c_str(), &moved) == 0 && S_ISREG(moved.st_mode) &&
      (moved.st_dev != old.st_dev || moved.st_ino != old.st_ino)) {
    // The replacement is the same file to its users: their permissions, and the owner and group
    // where the program may set them (the owner first: a change of owner clears set-id bits).
    if (::chown(src.c_str(), old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::chown(src.c_str(), static_cast<uid_t>(-1), old.st_gid);
    }
    [[maybe_unused]] const int kept = ::chmod(src.c_str(), old.st_mode & 07777);
  }
  // differs: hard-links
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    const int err = errno;
    if (err == EXDEV && dst != named) {
      // A link to a file on another disk: the data goes there as a copy. (A file renamed to
      // another disk by its own name is refused, as DOS refuses a rename across drives.)
      if (const int copied = CopyToOtherDisk(src, dst)) return copied;
    } else if (err == ENOENT) {
      // Either name may be the missing one.
      struct stat st {};
      if (lstat(src.c_str(), &st) != 0) return MissingEntryError(src);
      return kDosPathNotFound;
    } else {
      return DosErrorFromErrno(err);
    }
  }
  const auto interrupted = [this] { Interrupted(); };
  int result = SyncFolder(FolderOf(dst), interrupted);
  if (FolderOf(src) != FolderOf(dst) && result == kDosOk) {
    result = SyncFolder(FolderOf(src), interrupted);
  }
  return result;
}

int DosFiles::Delete(const std::string& name) {
  const std::string path = HostPath(name);
  if (ReadOnlyFile(path)) return kDosAccessDenied;
  if (::unlink(path.c_str()) != 0) return ErrorForPath(errno, path);
  return kDosOk;
}

int DosFiles::Commit(uint16_t handle) {
  auto it = fds_.find(handle);
  if (it == fds_.end()) return kDosInvalidHandle;
  while (::fsync(it->second) != 0) {
    if (errno == EINTR) {
      Interrupted();
      continue;
    }
    // A file system without the notion has nothing to flush.
    if (errno == EINVAL || errno == EROFS) return kDosOk;
    return errno == EIO ? kDosWriteFault : DosErrorFromErrno(errno);
  }
  return kDosOk;
}

}  // namespace hv::pc
