/*
 * Reads, replaces and sets aside whole files through POSIX and std::filesystem calls, and prepares
 * the folders that hold them. A batch write runs in passes over the same indexes: fill the
 * temporary files, sync and close them, move them into place, sync the folders, then unlink the
 * swapped-out texts. An entry that fails in one pass is skipped by the later ones, through its
 * descriptor of -1 or its `ok` flag. The single-file write is a batch of one.
 */
#include "platform/engine/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace engine::Files {

namespace {
std::nullopt_t Failed(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// The text of one of our temporary files: "." + name + ".tmp-" + six characters of mkstemp.
bool IsTempFileName(const std::string& name) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr size_t kSuffix = 6;
    // The shortest match has 13 characters, such as ".a.tmp-Ab12Cd", where `mark` is 13 - 6 - 5 =
    // 2. Testing the length first keeps that subtraction from wrapping.
    if (name.size() < 1 + 1 + kMark.size() + kSuffix || name[0] != '.') return false;
    size_t mark = name.size() - kSuffix - kMark.size();
    if (name.compare(mark, kMark.size(), kMark) != 0) return false;
    for (size_t i = mark + kMark.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}  // namespace

// Reads to end of file rather than relying on the reported size, so a pipe, which reports none,
// works too. An empty file gives an empty string, not nullopt.
std::optional<std::string> ReadAllText(const fs::path& path, std::string* error, std::uintmax_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failed(error, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Failed(error, "it is a folder");
    }
    std::string text;
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= maxBytes)
        text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return Failed(error, std::strerror(err));
        }
        if (n == 0) break;
        // Checked before appending, so `text` never exceeds the limit: with maxBytes 10, a file of
        // 10 bytes passes and one of 11 fails.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return Failed(error, "it is longer than " + std::to_string(maxBytes) + " bytes");
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

namespace {
// write() may take only part of the data, so the loop goes on from there. On false, errno still
// holds the cause for the caller.
bool WriteFully(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A rename changes the folder, not the file, so it is durable only once the folder is synced. A
// bare file name has an empty parent path, meaning the current folder.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool WriteAllTextAtomic(const fs::path& path, std::string_view content, std::string* error) {
    AtomicWrite one{path, content};
    WriteAllTextAtomic(std::span(&one, 1));
    if (!one.ok && error) *error = std::move(one.error);
    return one.ok;
}

namespace {
struct Temp {
    std::string name;
    int fd = -1;
};

// Runs `each(0)` ... `each(count - 1)` from up to 8 threads (this one among them). Syncs and
// inode frees made side by side share the file system's journal commits instead of waiting for
// one each.
void InLanes(size_t count, const std::function<void(size_t)>& each) {
    constexpr size_t kMostThreads = 8;
    const size_t lanes = std::min(count, kMostThreads);
    // Each lane strides through the indexes: with 10 items and 8 lanes, lane 0 does 0 and 8, lane
    // 1 does 1 and 9. The closure refers to this call's locals, so the threads must be joined
    // before returning.
    auto lane = [&](size_t first) {
        for (size_t k = first; k < count; k += lanes) each(k);
    };
    std::vector<std::thread> threads;
    for (size_t first = 1; first < lanes; ++first) {
        try {
            threads.emplace_back(lane, first);
        } catch (const std::system_error&) {  // no thread to be had: this one does that lane too
            lane(first);
        }
    }
    if (lanes > 0) lane(0);
    for (std::thread& t : threads) t.join();
}

// fsync of every open file, its errno in `errors`.
void SyncAll(const std::vector<Temp>& temps, std::vector<int>& errors) {
    std::vector<size_t> open;
    for (size_t i = 0; i < temps.size(); ++i)
        if (temps[i].fd >= 0) open.push_back(i);
    // Each call writes a different element of `errors`, so no lock is needed. errno belongs to its
    // thread and has to be saved by the one that called fsync.
    InLanes(open.size(), [&](size_t k) {
        if (::fsync(temps[open[k]].fd) != 0) errors[open[k]] = errno;
    });
}

enum class Placed { Failed, Renamed, Swapped };

// Puts `temp` in the place of `path` atomically. An existing plain file is swapped with it rather
// than replaced: freeing the old inode inside a rename waits for the journal, and the caller frees
// it later, beside the others. Failed leaves errno set.
Placed PutInPlace(const std::string& temp, const fs::path& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link at `path` goes on to rename, which replaces
    // the link itself and not its target.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
        return Placed::Swapped;
    return ::rename(temp.c_str(), path.c_str()) == 0 ? Placed::Renamed : Placed::Failed;  // also where swapping is not supported
}
}  // namespace

void WriteAllTextAtomic(std::span<AtomicWrite> files) {
    std::vector<Temp> temps(files.size());
    // Gives up entry i and removes its temporary file. `err` is a copy, so logging cannot disturb
    // the reported cause, and the fd of -1 makes the closing pass skip the entry.
    auto fail = [&](size_t i, int err) {
        Log::Error("Cannot write " + files[i].path.string() + ": " + std::strerror(err));
        files[i].ok = false;
        files[i].error = std::strerror(err);
        if (temps[i].fd >= 0) ::close(temps[i].fd);
        temps[i].fd = -1;
        ::unlink(temps[i].name.c_str());
    };
    for (size_t i = 0; i < files.size(); ++i) {
        files[i].ok = false;
        Temp& t = temps[i];
        // rename works only within one file system, hence the same folder. For "data/save.json"
        // the template is "data/.save.json.tmp-XXXXXX"; mkstemp fills in the X's inside `name`,
        // which the later passes use.
        t.name = (files[i].path.parent_path() / ("." + files[i].path.filename().string() + ".tmp-XXXXXX")).string();
        t.fd = ::mkstemp(t.name.data());
        if (t.fd < 0) {
            files[i].error = std::strerror(errno);
            Log::Error("Cannot write " + files[i].path.string() + ": " + files[i].error);
            continue;
        }
        if (!WriteFully(t.fd, files[i].content)) {
            fail(i, errno);
            continue;
        }
        if (files.size() > 1) ::sync_file_range(t.fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // under way while the rest are written
    }
    std::vector<int> syncErrors(files.size(), 0);
    // Must finish before any file takes its place: otherwise a power cut could leave the real name
    // pointing to text that never reached the disk.
    SyncAll(temps, syncErrors);
    for (size_t i = 0; i < files.size(); ++i) {
        Temp& t = temps[i];
        if (t.fd < 0) continue;
        if (syncErrors[i] != 0) {
            fail(i, syncErrors[i]);
            continue;
        }
        // The descriptor is given up before close(), so `fail` cannot close the same number a
        // second time.
        const int fd = std::exchange(t.fd, -1);
        if (::close(fd) != 0) fail(i, errno);
        else files[i].ok = true;
    }
    std::vector<fs::path> folders;
    std::vector<size_t> swapped;  // their temporary names now hold the old texts
    // When a path appears twice in the batch, the later entry wins, because it takes the place of
    // the earlier one's new text.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].ok) continue;
        const Placed placed = PutInPlace(temps[i].name, files[i].path);
        if (placed == Placed::Failed) {
            fail(i, errno);
            continue;
        }
        if (placed == Placed::Swapped) swapped.push_back(i);
        fs::path dir = files[i].path.parent_path();
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(std::move(dir));
    }
    for (const fs::path& dir : folders) SyncDirectory(dir);
    // An old text left by a kill before this is a stale temporary file, removed at a later start.
    InLanes(swapped.size(), [&](size_t k) { ::unlink(temps[swapped[k]].name.c_str()); });
}

std::optional<fs::path> MoveAside(const fs::path& path, std::string_view reason) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string base = path.string() + "." + std::string(reason) + "-" + stamp;
    fs::path target = base;
    // rename would replace an existing file, so names are tried until one is free: a second file
    // set aside under the same base name gets "-1", the next "-2".
    for (int n = 1; fs::exists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error("Cannot keep " + path.string() + " aside: " + ec.message());
        return std::nullopt;
    }
    return target;
}

bool EnsureWritableDirectory(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) *error = ec ? ec.message() : "not a folder";
        return false;
    }
    std::string probe = (dir / ".write-check-XXXXXX").string();
    int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    RemoveStaleTempFiles(dir);
    return true;
}

int RemoveStaleTempFiles(const fs::path& dir, std::chrono::seconds age) {
    int removed = 0;
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTempFileName(it->path().filename().string())) continue;
        // A separate error code for each entry, so that a file that vanishes or cannot be removed
        // does not end the walk, which stops on `ec`.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        auto changed = fs::last_write_time(it->path(), fileEc);
        if (fileEc || now - changed < age) continue;
        if (fs::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

std::optional<fs::path> FindShippedFolder(std::string_view name) {
    fs::path exeDir = ExecutableDir();
    // The first folder that exists wins. For /opt/app/bin/run and "config" the order is
    // /opt/app/bin/config, /opt/app/config, then the one under /opt/app/share.
    const fs::path candidates[] = {exeDir / name, exeDir.parent_path() / name,
                                   exeDir.parent_path() / "share" / "chroma-climb" / name};
    for (const auto& c : candidates)
        if (fs::is_directory(c)) return c;
    return std::nullopt;
}

}  // namespace engine::Files
