// A disk that fails when told to: an SQLite VFS over the default one, put in its place for as
// long as it lives, whose files of one kind (the write-ahead logs) fail their writes or their
// syncs a given number of times. A failed sync has synced all the same: the commit is on the
// disk while SQLite hears it failed.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

namespace hv::test {

// Makes itself SQLite's default VFS when built and passes calls on to the one that was the default
// before, so connections opened while it lives use it without being told. Each file it opens
// carries, ahead of the real VFS's own file object, a pointer back to the disk and a mark for a
// write-ahead log. Write and Sync ask Take whether to use up one of the failures armed by Fail;
// the other calls go straight through. Connections opened through it have to be closed before it
// is destroyed, because their files point to it.
class FailingDisk {
 public:
  enum class Fault { Write, Sync };

  FailingDisk() {
    // A null name asks for the current default, so this has to run before the register call below
    // changes it.
    real_ = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other entries, such as deleting and path handling; only
    // opening is replaced.
    vfs_ = *real_;
    // SQLite allocates this many bytes for each file: room for File and, right behind it, the real
    // VFS's own object.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "hv_failing_disk";
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    // The 1 makes it the default for connections that name no VFS.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingDisk() {
    sqlite3_vfs_unregister(&vfs_);
    // Registering the real one again with 1 makes it the default once more.
    sqlite3_vfs_register(real_, 1);
  }
  // SQLite holds the address of vfs_, and pAppData that of this object, so a copy could not stand
  // in for it.
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // The next `times` writes (or syncs) of a write-ahead log fail.
  void Fail(Fault fault, int times) {
    fault_ = fault;
    left_ = times;
  }
  // Zero after a Fail tells a test that the failures it armed were really met.
  int Left() const { return left_; }

 private:
  struct File {
    // Has to come first: SQLite knows the file only as an sqlite3_file pointer, and Of casts that
    // pointer back to File.
    sqlite3_file base;
    FailingDisk* disk;
    bool wal;
    // The real file object begins just past this struct, in the extra bytes asked for by szOsFile.
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  // Uses up one armed failure, if the file is a log and the kind matches. A failed exchange
  // reloads `left`, so with one failure left and two threads asking, one swaps 1 for 0 and gets
  // true, the other sees 0 and gets false. The count never goes below zero.
  bool Take(bool wal, Fault fault) {
    if (!wal || fault != fault_) return false;
    int left = left_.load();
    while (left > 0 && !left_.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
  }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                  int* outFlags) {
    auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
    File* f = Of(file);
    f->disk = disk;
    f->wal = (flags & SQLITE_OPEN_WAL) != 0;
    // SQLite calls xClose on a file whose pMethods is set, even when opening failed, so it stays
    // null until the real file has its own.
    f->base.pMethods = nullptr;
    // The real VFS is passed, not this copy, whose pAppData has been replaced.
    const int rc = disk->real_->xOpen(disk->real_, name, f->Real(), flags, outFlags);
    if (f->Real()->pMethods != nullptr) f->base.pMethods = &kMethods;
    return rc;
  }

  static int Close(sqlite3_file* f) { return Of(f)->Real()->pMethods->xClose(Of(f)->Real()); }
  static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), buffer, amount, offset);
  }
  static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Returns before the real write, so nothing of this write reaches the log.
    if (Of(f)->disk->Take(Of(f)->wal, Fault::Write)) return SQLITE_IOERR_WRITE;
    return Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), buffer, amount, offset);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    // The real sync runs first; its result is dropped when an armed failure is taken.
    const int rc = Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
    if (Of(f)->disk->Take(Of(f)->wal, Fault::Sync)) return SQLITE_IOERR_FSYNC;
    return rc;
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
  }
  static int Lock(sqlite3_file* f, int level) {
    return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level);
  }
  static int Unlock(sqlite3_file* f, int level) {
    return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level);
  }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
  }
  static int SectorSize(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real());
  }
  static int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
  }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real()); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), deleteFlag);
  }
  // No memory-mapped reads: every read goes through Read.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null page with SQLITE_OK tells SQLite that no mapping is to be had, and it falls back to
    // xRead.
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  // Version 3 covers the shared-memory calls that a write-ahead log needs (from version 2) and
  // Fetch and Unfetch. The entries have to keep the order of the fields in sqlite3_io_methods.
  static constexpr sqlite3_io_methods kMethods = {3,
                                                  &Close,
                                                  &Read,
                                                  &Write,
                                                  &Truncate,
                                                  &Sync,
                                                  &FileSize,
                                                  &Lock,
                                                  &Unlock,
                                                  &CheckReservedLock,
                                                  &FileControl,
                                                  &SectorSize,
                                                  &DeviceCharacteristics,
                                                  &ShmMap,
                                                  &ShmLock,
                                                  &ShmBarrier,
                                                  &ShmUnmap,
                                                  &Fetch,
                                                  &Unfetch};

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  Fault fault_ = Fault::Write;
  std::atomic<int> left_{0};
};

}  // namespace hv::test
