/*
 * Writes and reads back the fields of a stored asset in sequence. Nothing in the data marks a
 * field's type or name, so a reader must ask for the same types in the same order as they were
 * written. Put does not check the stream, so write errors surface in Close, while Take checks
 * every read at once.
 */
#include "persistence/BinaryWriter.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Norra::Toolbox {

namespace {
constexpr int kMaxLengthBytes = 5;
constexpr size_t kStringChunk = 65536;
}  // namespace

BinaryWriter::BinaryWriter(const std::filesystem::path& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::system_error(errno, std::generic_category(), "Cannot write " + path.string());
}

void BinaryWriter::Put(const char* bytes, size_t count) {
    out_.write(bytes, static_cast<std::streamsize>(count));
}

void BinaryWriter::Write(std::string_view value) {
    auto length = static_cast<std::uint32_t>(value.size());
    // A length of 300 gives 300 & 0x7F = 0x2C, stored as 0xAC with the continue bit; then 300 >> 7
    // = 2 is below 0x80 and becomes the last byte, 0x02.
    while (length >= 0x80) {
        char group = static_cast<char>((length & 0x7F) | 0x80);
        Put(&group, 1);
        length >>= 7;
    }
    char last = static_cast<char>(length);
    Put(&last, 1);
    Put(value.data(), value.size());
}

void BinaryWriter::Close() {
    out_.close();
    // Stream error flags stay set, so this also catches a failure of an earlier Put.
    if (out_.fail()) throw std::system_error(std::make_error_code(std::errc::io_error), "Cannot write " + path_.string());
}

BinaryReader::BinaryReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    if (!in_) throw std::system_error(errno, std::generic_category(), "Cannot read " + path.string());
}

void BinaryReader::Take(char* bytes, size_t count) {
    in_.read(bytes, static_cast<std::streamsize>(count));
    if (static_cast<size_t>(in_.gcount()) != count) throw EndOfStreamError();
}

std::string BinaryReader::ReadString() {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        // Five groups of seven bits already cover 32 bits, so a sixth is refused before it is
        // read.
        if (i == kMaxLengthBytes) throw std::runtime_error("Too many bytes in what should have been a 7-bit encoded integer.");
        auto group = static_cast<std::uint8_t>(Read<char>());
        length |= static_cast<std::uint32_t>(group & 0x7F) << (7 * i);
        if ((group & 0x80) == 0) break;
    }
    if (length > 0x7FFFFFFF) throw std::runtime_error("The string length in the stream is negative.");
    std::string value;
    while (value.size() < length) {  // in pieces, so that a damaged length cannot ask for gigabytes
        size_t piece = std::min<size_t>(kStringChunk, length - value.size());
        size_t at = value.size();
        value.resize(at + piece);
        Take(value.data() + at, piece);
    }
    return value;
}

}  // namespace Norra::Toolbox
