/*
 * Looks settings up by a path such as "/save/key" and turns a missing or malformed value into a
 * SettingError that names the setting. The typed readers check the kind before they convert, and
 * rely on Fail not returning.
 */
#include "persistence/Settings.h"

#include <charconv>

#include "persistence/Cryptography.h"
#include "persistence/Encryption.h"
#include "persistence/StoredFile.h"
#include "platform/engine/Config.h"

namespace Norra::Toolbox {

void FailSetting(std::string_view pointer, std::string_view problem) {
    std::string profile = engine::Config::LoadedFrom().string();
    // Without a profile path the text reads "The setting /save/key is missing"; with one, " in "
    // and the path follow the pointer.
    throw SettingError("The setting " + std::string(pointer) + (profile.empty() ? std::string() : " in " + profile) +
                       " " + std::string(problem));
}

std::string SettingKindName(const nlohmann::ordered_json& value) {
    if (value.is_string()) return "a text";
    if (value.is_null()) return "null";
    std::string name = value.type_name();
    // Of the JSON type names that get here, only "array" and "object" need "an".
    return (name.front() == 'a' || name.front() == 'o' ? "an " : "a ") + name;
}

namespace {
[[noreturn]] void Fail(std::string_view pointer, std::string_view problem) { FailSetting(pointer, problem); }

const engine::Config::Json& Present(std::string_view pointer) {
    const engine::Config::Json* value = engine::Config::Find(pointer);
    if (!value) Fail(pointer, "is missing");
    return *value;
}

std::string Kind(const engine::Config::Json& value) { return SettingKindName(value); }
}  // namespace

std::string RequiredSetting(std::string_view pointer) {
    const engine::Config::Json& value = Present(pointer);
    if (!value.is_string()) Fail(pointer, "must be a text, not " + Kind(value));
    if (value.get_ref<const std::string&>().empty()) Fail(pointer, "must not be empty");
    return value.get<std::string>();
}

std::string RequiredSetting(std::string_view pointer, size_t length) {
    std::string value = RequiredSetting(pointer);
    // The size is in bytes, so a UTF-8 letter outside ASCII counts as two or more.
    if (value.size() != length)
        Fail(pointer, "must have " + std::to_string(length) + " characters, not " + std::to_string(value.size()));
    return value;
}

std::uint64_t RequiredUnsignedSetting(std::string_view pointer) {
    const engine::Config::Json& value = Present(pointer);
    // Negative and fractional numbers are not of this kind and end in the error below.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        std::uint64_t number = 0;
        // from_chars takes no "0x" prefix, so parsing starts after it. "0x1F" gives 31; "0x1G"
        // stops early and "0x10000000000000000" overflows, so both are refused, as is a bare "0x"
        // or a decimal text.
        if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
            auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), number, 16);
            if (error == std::errc() && end == text.data() + text.size()) return number;
        }
    }
    Fail(pointer, "must be an unsigned 64-bit number or a \"0x...\" text, not " + Kind(value));
}

std::optional<bool> OptionalBoolSetting(std::string_view pointer) {
    const engine::Config::Json* value = engine::Config::Find(pointer);
    // A missing setting stays distinct from false, so the caller can pick its own default.
    if (!value) return std::nullopt;
    if (!value->is_boolean()) Fail(pointer, "must be true or false, not " + Kind(*value));
    return value->get<bool>();
}

// The values are dropped, as only the throwing matters. The order of the calls decides which error
// is told first.
void CheckSaveSettings() {
    RequiredSetting(kSaveKeySetting);
    Cryptography::Salt();
    Cryptography::Vector();
    StoredFile::Password();
    Encryption::FcTag();
}

}  // namespace Norra::Toolbox
