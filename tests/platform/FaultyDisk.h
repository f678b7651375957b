#pragma once
// A disk that misbehaves on purpose, under SQLite: an SQLite file system that passes everything to the
// real one, except that it can run out of room (writes that would grow the files by more than the
// bytes left fail as a full device fails them) and can kill the process at its Nth write into a
// journal. Works unprivileged and everywhere the tests run. Installed as SQLite's default for the
// lifetime of a FaultyDisk object, so the store opens its files through it.
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

class FaultyDisk {
public:
    // Bytes the files may still grow by; negative: no limit.
    static inline int64_t freeBytes = -1;
    // Every write fails, even into room the files already have.
    static inline bool full = false;
    // Kill the process (SIGKILL) at this journal write, counted from 1; 0: never.
    static inline int killAtJournalWrite = 0;
    static inline int journalWrites = 0;

    FaultyDisk() {
        freeBytes = -1;
        full = false;
        killAtJournalWrite = journalWrites = 0;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        gReal = real_;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        freeBytes = -1;
        full = false;
        killAtJournalWrite = 0;
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    static void Fill() { full = true; }
    static void Free() {
        full = false;
        freeBytes = -1;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool journal;
    };
    static inline sqlite3_vfs* gReal = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};

    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->journal = (flags & SQLITE_OPEN_WAL) != 0;
        int rc = gReal->xOpen(gReal, name, f->real, flags, outFlags);
        f->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
        return rc;
    }
    static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
        return R(f)->pMethods->xRead(R(f), p, n, off);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
        if (reinterpret_cast<File*>(f)->journal && ++journalWrites == killAtJournalWrite) ::raise(SIGKILL);
        if (full) return SQLITE_FULL;
        if (freeBytes >= 0) {
            sqlite3_int64 size = 0;
            R(f)->pMethods->xFileSize(R(f), &size);
            int64_t growth = std::max<int64_t>(0, off + n - size);
            if (growth > freeBytes) return SQLITE_FULL;
            freeBytes -= growth;
        }
        return R(f)->pMethods->xWrite(R(f), p, n, off);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); }
    static int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return R(f)->pMethods->xFileSize(R(f), size);
    }
    static int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return R(f)->pMethods->xCheckReservedLock(R(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return R(f)->pMethods->xFileControl(R(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return R(f)->pMethods->xShmUnmap(R(f), deleteFlag);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
        return R(f)->pMethods->xFetch(R(f), off, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
        return R(f)->pMethods->xUnfetch(R(f), off, p);
    }

    static inline const sqlite3_io_methods kMethods = {
        3,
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
        &Unfetch,
    };
};
