#include "WalWrites.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

namespace services {

namespace {

// The most gathered for one write: the layer below writes less than 128 KiB at a time.
constexpr std::size_t kMostGathered = 64 * 1024;
// A frame's header: its page number, then the database size in pages after a commit (0 for
// the other frames of a transaction).
constexpr int kFrameHeader = 24;

sqlite3_vfs* below = nullptr;
sqlite3_vfs layer;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the file of the layer below, right after this one
    bool log = false;
    std::string gathered;
    sqlite3_int64 gatheredAt = 0;
    sqlite3_int64 end = 0;     // of what was written since the log last started over
    bool commitFrame = false;  // the page that comes next ends a commit
};
static_assert(std::is_standard_layout_v<File>);

sqlite3_int64 Size(const std::string& s) { return static_cast<sqlite3_int64>(s.size()); }

File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f).real; }

int Flush(File& f) {
    if (f.gathered.empty()) return SQLITE_OK;
    int rc = f.real->pMethods->xWrite(f.real, f.gathered.data(), static_cast<int>(f.gathered.size()), f.gatheredAt);
    f.gathered.clear();
    return rc;
}

// Every call but a write first writes what was gathered, so that SQLite sees the file as it
// wrote it.
#define CHROMA_FLUSHED(f)                     \
    do {                                      \
        if (int rc = Flush(Of(f))) return rc; \
    } while (0)

int Close(sqlite3_file* f) {
    int flushed = Flush(Of(f));
    int rc = Real(f)->pMethods->xClose(Real(f));
    Of(f).~File();
    return flushed ? flushed : rc;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 at) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xRead(Real(f), out, amount, at);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 at) {
    File& file = Of(f);
    if (!file.log) return file.real->pMethods->xWrite(file.real, data, amount, at);
    if (at == 0) file.end = 0;  // the log starts over with its header
    // Only appends are gathered; a frame written again in place (and a checksum mended after
    // it) goes out at once.
    const bool inPlace = at < file.end;
    const bool apart = !file.gathered.empty() && file.gatheredAt + Size(file.gathered) != at;
    if (inPlace || apart || file.gathered.size() + static_cast<size_t>(amount) > kMostGathered) {
        CHROMA_FLUSHED(f);
        // A flush only to make room keeps the mark: the page that follows a commit header still
        // ends the commit and must go out with it.
        if (inPlace || apart) file.commitFrame = false;
        if (inPlace) return file.real->pMethods->xWrite(file.real, data, amount, at);
    }
    if (file.gathered.empty()) file.gatheredAt = at;
    file.gathered.append(static_cast<const char*>(data), static_cast<size_t>(amount));
    file.end = at + amount;
    bool ends = file.commitFrame && amount != kFrameHeader;
    file.commitFrame = false;
    if (amount == kFrameHeader) {
        const auto* header = static_cast<const unsigned char*>(data);
        file.commitFrame = (header[4] | header[5] | header[6] | header[7]) != 0;
    }
    return ends ? Flush(file) : SQLITE_OK;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    CHROMA_FLUSHED(f);
    Of(f).end = std::min(Of(f).end, size);
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int drop) { return Real(f)->pMethods->xShmUnmap(Real(f), drop); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
    CHROMA_FLUSHED(f);
    return Real(f)->pMethods->xFetch(Real(f), at, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }
#undef CHROMA_FLUSHED

const sqlite3_io_methods kMethods = {3,        Close,      Read,           Write,     Truncate,  Sync,
                                     FileSize, Lock,       Unlock,         CheckReservedLock,    FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
                                     Fetch,    Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = new (f) File;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    int rc = below->xOpen(below, name, file->real, flags, outFlags);
    if (!file->real->pMethods) {  // nothing to close
        file->~File();
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &kMethods;
    return rc;
}

}  // namespace

const char* GatheredLogWrites() {
    static std::once_flag once;
    std::call_once(once, [] {
        below = sqlite3_vfs_find(nullptr);
        layer = *below;
        layer.zName = "chroma-gathered-wal";
        layer.szOsFile = static_cast<int>(sizeof(File)) + below->szOsFile;
        layer.xOpen = Open;
        layer.pNext = nullptr;
        sqlite3_vfs_register(&layer, 0);
    });
    return layer.zName;
}

}  // namespace services
