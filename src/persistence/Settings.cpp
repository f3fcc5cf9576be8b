#include "persistence/Settings.h"

#include <charconv>

#include "platform/engine/Config.h"

namespace Norra::Toolbox {

namespace {
[[noreturn]] void Fail(std::string_view pointer, std::string_view problem) {
    std::string profile = engine::Config::LoadedFrom().string();
    throw SettingError("The setting " + std::string(pointer) + " " + std::string(problem) +
                       (profile.empty() ? std::string() : " in " + profile));
}
}  // namespace

std::string RequiredSetting(std::string_view pointer) {
    const engine::Config::Json* value = engine::Config::Find(pointer);
    if (!value) Fail(pointer, "is missing");
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) Fail(pointer, "is not a text");
    return value->get<std::string>();
}

std::string RequiredSetting(std::string_view pointer, size_t length) {
    std::string value = RequiredSetting(pointer);
    if (value.size() != length) Fail(pointer, "must have " + std::to_string(length) + " characters");
    return value;
}

std::uint64_t RequiredUnsignedSetting(std::string_view pointer) {
    const engine::Config::Json* value = engine::Config::Find(pointer);
    if (!value) Fail(pointer, "is missing");
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        std::uint64_t number = 0;
        if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
            auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), number, 16);
            if (error == std::errc() && end == text.data() + text.size()) return number;
        }
    }
    Fail(pointer, "is not an unsigned 64-bit number");
}

}  // namespace Norra::Toolbox
