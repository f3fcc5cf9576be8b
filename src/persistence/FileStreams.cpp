/*
 * Wraps POSIX descriptors for whole reads and for replacing a file in one step. Write collects
 * data in a temporary file, and Commit syncs it, closes it and renames it over the target, in that
 * order. fd_ also records who cleans up: while it is not negative, the destructor closes and
 * removes the temporary file.
 */
#include "persistence/FileStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace Norra::Toolbox {

namespace {
constexpr std::uint64_t kWritebackStep = 8u << 20;

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}
}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) ThrowErrno("Cannot open " + path.string());
}

InputFile::~InputFile() { ::close(fd_); }

std::uint64_t InputFile::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) ThrowErrno("Cannot read " + path_.string());
    // Asks the open descriptor rather than the path, so the size belongs to the file being read
    // even if the path now names another.
    return static_cast<std::uint64_t>(st.st_size);
}

size_t InputFile::Read(std::span<std::uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd_, out.data() + done, out.size() - done);
        // A signal interrupted the call before any data moved, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowErrno("Cannot read " + path_.string());
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// The temporary file sits in the target's directory because rename cannot cross file systems. For
// "a.dat" the name is ".a.dat.tmp-" plus six characters that mkstemp fills in within temp_.
AtomicOutputFile::AtomicOutputFile(const std::filesystem::path& target)
    : target_(target), temp_((target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string()) {
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) ThrowErrno("Cannot write " + target.string());
}

AtomicOutputFile::~AtomicOutputFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temp_.c_str());
}

void AtomicOutputFile::Write(crypto::ByteView data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowErrno("Cannot write " + target_.string());
        done += static_cast<size_t>(n);
    }
    written_ += data.size();
    if (written_ - queued_ >= kWritebackStep) {  // start writing back early, so Commit waits less
        ::sync_file_range(fd_, static_cast<off_t>(queued_), static_cast<off_t>(written_ - queued_), SYNC_FILE_RANGE_WRITE);
        queued_ = written_;
    }
}

void AtomicOutputFile::Commit() {
    // Syncing before the rename keeps a crash from leaving the target's name on incomplete data.
    // If this throws, fd_ is still set and the destructor cleans up.
    if (::fsync(fd_) != 0) ThrowErrno("Cannot write " + target_.string());
    int fd = fd_;
    // Cleared first, so that the destructor neither closes the descriptor again nor unlinks after
    // the rename.
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        // Saved because unlink may overwrite errno.
        int error = errno;
        ::unlink(temp_.c_str());
        throw std::system_error(error, std::generic_category(), "Cannot write " + target_.string());
    }
    std::filesystem::path dir = target_.parent_path();
    // Syncing the directory makes the rename itself durable. Failures are ignored, since the
    // target has already been replaced.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace Norra::Toolbox
