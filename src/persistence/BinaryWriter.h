#pragma once
// Fields of a stored asset in binary: little-endian numbers, booleans as one byte, and strings
// as their UTF-8 length in 7-bit groups (low group first, high bit set while more follow) followed
// by their UTF-8 bytes.

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Norra::Toolbox {

static_assert(std::endian::native == std::endian::little, "the stored format is little-endian");

class BinaryWriter {
public:
    // Creates or truncates the file; throws std::system_error when it cannot.
    explicit BinaryWriter(const std::filesystem::path& path);

    template <class T>
        requires std::is_arithmetic_v<T>
    void Write(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        Put(bytes, sizeof(T));
    }
    void Write(std::string_view value);
    void Write(const char* value) { Write(std::string_view(value)); }
    void Write(const std::string& value) { Write(std::string_view(value)); }
    // Flushes and closes; throws std::system_error when the data did not reach the file.
    void Close();

private:
    void Put(const char* bytes, size_t count);

    std::filesystem::path path_;
    std::ofstream out_;
};

// Thrown when a read goes past the end of the data.
class EndOfStreamError : public std::runtime_error {
public:
    EndOfStreamError() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

class BinaryReader {
public:
    // Throws std::system_error when the file cannot be opened.
    explicit BinaryReader(const std::filesystem::path& path);

    template <class T>
        requires std::is_arithmetic_v<T>
    T Read() {
        char bytes[sizeof(T)];
        Take(bytes, sizeof(T));
        T value;
        if constexpr (std::is_same_v<T, bool>) value = bytes[0] != 0;
        else std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    std::string ReadString();

private:
    void Take(char* bytes, size_t count);

    std::ifstream in_;
};

}  // namespace Norra::Toolbox
