// Any text through the guarded parse, and what callers do with its value.
#include "FuzzSupport.h"
#include "platform/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = records::TryParseJson(fuzzing::Text(data, size));
    if (!value) return 0;
    (void)records::Describe(*value);
    (void)value->dump(-1, ' ', false, records::Json::error_handler_t::replace);
    if (value->is_object()) {
        std::vector<std::pair<std::string, records::Json>> members;
        for (const auto& [key, member] : value->items()) members.emplace_back(key, member);
        (void)records::ObjectOf(std::move(members));
    }
    return 0;
}
