#pragma once
// A disk that fails on demand, for tests of what the store does when the
// file system refuses it: an SQLite file system in front of the real one,
// made the default while a FaultyDisk lives.
//   Full      every write and truncation fails as on a full disk, and the
//             shared-memory file of the write-ahead log cannot grow;
//   ReadOnly  files open read-only, missing ones cannot be made and every
//             write is refused, as in a read-only folder.
// `FullAfterCommits(n)` turns the disk full once n more transactions have
// reached the write-ahead log: the state a kill at that moment leaves.
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace test_support {

class FaultyDisk {
 public:
  enum class Mode { Healthy, Full, ReadOnly };

  FaultyDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    Self() = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    Self() = nullptr;
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void Set(Mode m) {
    mode_ = m;
    commitsLeft_ = -1;
  }
  void FullAfterCommits(int n) {
    mode_ = Mode::Healthy;
    commitsLeft_ = n;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
  };

  static FaultyDisk*& Self() {
    static FaultyDisk* self = nullptr;
    return self;
  }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static Mode Now() { return Self()->mode_; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultyDisk& d = *Self();
    auto* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->wal = (flags & SQLITE_OPEN_WAL) != 0;
    f->base.pMethods = nullptr;
    if (d.mode_ == Mode::ReadOnly && name && (flags & SQLITE_OPEN_READWRITE)) {
      int exists = 0;
      d.real_->xAccess(d.real_, name, SQLITE_ACCESS_EXISTS, &exists);
      if (!exists) return SQLITE_CANTOPEN;
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = d.real_->xOpen(d.real_, name, f->real, flags, outFlags);
    if (rc == SQLITE_OK && f->real->pMethods) f->base.pMethods = &Methods();
    return rc;
  }
  static int Delete(sqlite3_vfs*, const char* name, int sync) {
    if (Now() != Mode::Healthy) return SQLITE_IOERR_DELETE;
    return Self()->real_->xDelete(Self()->real_, name, sync);
  }

  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    FaultyDisk& d = *Self();
    if (d.mode_ == Mode::Full) return SQLITE_FULL;
    if (d.mode_ == Mode::ReadOnly) return SQLITE_READONLY;
    const int rc = Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
    // A write-ahead frame header whose "database size" is set ends a commit;
    // its page follows in the next write.
    auto* f = reinterpret_cast<File*>(file);
    if (f->wal && d.commitsLeft_ >= 0) {
      if (d.commitPagePending_) {
        d.commitPagePending_ = false;
        if (--d.commitsLeft_ == 0) d.mode_ = Mode::Full;
      } else if (amount == 24 && offset >= 32) {
        unsigned char size[4];
        std::memcpy(size, static_cast<const unsigned char*>(data) + 4, 4);
        d.commitPagePending_ = (size[0] | size[1] | size[2] | size[3]) != 0;
      }
    }
    return rc;
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Now() != Mode::Healthy) return Now() == Mode::Full ? SQLITE_FULL : SQLITE_READONLY;
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (Now() == Mode::Full && extend) return SQLITE_IOERR_SHMSIZE;
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
  }

  static const sqlite3_io_methods& Methods() {
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) {
          const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
          f->pMethods = nullptr;
          return rc;
        },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
          return Real(f)->pMethods->xRead(Real(f), p, n, o);
        },
        &Write,
        &Truncate,
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        &ShmMap,
        [](sqlite3_file* f, int offset, int n, int flags) {
          return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
        // No memory-mapped reads: every page goes through the calls above.
        [](sqlite3_file*, sqlite3_int64, int, void** p) {
          *p = nullptr;
          return SQLITE_OK;
        },
        [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
    };
    return m;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  Mode mode_ = Mode::Healthy;
  int commitsLeft_ = -1;
  bool commitPagePending_ = false;
};

}  // namespace test_support
