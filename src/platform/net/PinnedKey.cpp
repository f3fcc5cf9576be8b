/*
 * Reads the pinned key from the settings, either directly or from a file whose path is expanded
 * first, and returns it only after checking its form. Both sources are trimmed and pass through
 * the same final check. Each refusal is logged, copied to the caller's error string if there is
 * one, and returned as nullopt.
 */
#include "platform/net/PinnedKey.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace net {

namespace {
constexpr size_t kMaxPinLength = 16 * 1024;

// An unset variable and an empty one look the same to callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string DataHome() {
    std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty()) return xdg;
    return Environment("HOME") + "/.local/share";
}

// The search resumes after the inserted text, so a value that contains the searched name is not
// expanded again and cannot loop forever.
void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::optional<std::string> Refuse(std::string reason, std::string* error) {
    engine::Log::Error("[Pinning] " + reason);
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::filesystem::path ExpandSettingsPath(std::string_view path) {
    std::string text(path);
    if (text == "~" || text.starts_with("~/")) text = Environment("HOME") + text.substr(1);
    ReplaceAll(text, "$XDG_DATA_HOME", DataHome());
    ReplaceAll(text, "$HOME", Environment("HOME"));
    return text;
}

// A string publicKey wins even when it is empty: it is then refused, and publicKeyFile is not
// consulted.
std::optional<std::string> LoadPinnedPublicKey(std::string* error) {
    std::string pin;
    if (const auto* literal = engine::Config::Find("/pinning/publicKey"); literal && literal->is_string()) {
        pin = engine::Trimmed(literal->get<std::string>());
    } else if (const auto* file = engine::Config::Find("/pinning/publicKeyFile"); file && file->is_string()) {
        const std::filesystem::path path = ExpandSettingsPath(file->get<std::string>());
        std::error_code ec;
        // On failure file_size returns the largest value, so without the ec test a missing file
        // would be reported as too long instead of unreadable.
        if (std::filesystem::file_size(path, ec) > kMaxPinLength && !ec)
            return Refuse("The pin file " + path.string() + " is too long to hold a key", error);
        auto text = engine::Files::ReadAllText(path);
        if (!text) return Refuse("Cannot read the pin file " + path.string(), error);
        pin = engine::Trimmed(*text);
    } else {
        return Refuse("The settings name no pinned key (pinning.publicKey or pinning.publicKeyFile)", error);
    }
    const bool hex = std::all_of(pin.begin(), pin.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
    // all_of is true for empty text, hence the separate test. Two digits make a byte, so "ABC" is
    // refused for its odd length.
    if (pin.empty() || pin.size() % 2 != 0 || pin.size() > kMaxPinLength || !hex)
        return Refuse("The pinned key is not upper-case hexadecimal text", error);
    return pin;
}

}  // namespace net
