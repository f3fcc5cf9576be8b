#pragma once
// Files read and written in pieces. An AtomicOutputFile writes to a temporary file beside its
// target and renames it over the target only on Commit, so the target holds the old content or
// the new one, never a torn one; without Commit the temporary file is removed.

#include <filesystem>
#include <span>
#include <string>

#include "platform/crypto/Bytes.h"

namespace Norra::Toolbox {

class InputFile {
public:
    // Throws std::system_error when the file cannot be opened.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t Size() const;
    // Fills `out` as far as the file goes; fewer bytes only at its end.
    size_t Read(std::span<std::uint8_t> out);

private:
    std::filesystem::path path_;
    int fd_;
};

class AtomicOutputFile {
public:
    explicit AtomicOutputFile(const std::filesystem::path& target);
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    void Write(crypto::ByteView data);
    // Flushes the content to the disk and puts it in place of the target.
    void Commit();

private:
    std::filesystem::path target_;
    std::string temp_;
    int fd_;
    std::uint64_t written_ = 0;
    std::uint64_t queued_ = 0;
};

}  // namespace Norra::Toolbox
