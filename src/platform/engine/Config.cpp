/*
 * Keeps the settings in one process-wide state that is filled on first use. Readers go through
 * EnsureLoaded, which tries the default profile unless Load or Set came first. A profile replaces
 * the old settings only once it has been read and parsed as a JSON object.
 */
#include "platform/engine/Config.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
struct ConfigState {
    Config::Json root = Config::Json::object();
    std::filesystem::path from;
    bool loaded = false;
};
ConfigState& State() {
    static ConfigState state;
    return state;
}
void EnsureLoaded() {
    ConfigState& s = State();
    if (s.loaded) return;
    // Set even when no default profile is found, so the folder is searched for only once.
    s.loaded = true;
    auto path = Config::DefaultProfilePath();
    if (!path.empty()) Config::Load(path);
}
}  // namespace

std::filesystem::path Config::DefaultProfilePath() {
    auto dir = Files::FindShippedFolder("config");
    return dir ? *dir / "dev.json" : std::filesystem::path();
}

bool Config::Load(const std::filesystem::path& file) {
    ConfigState& s = State();
    // A failed Load counts too: the default profile is not read afterwards in its place.
    s.loaded = true;
    std::string why;
    auto text = Files::ReadAllText(file, &why, records::ParseLimits::kMaxBytes);
    if (!text) {
        Log::Error("Cannot read settings file " + file.string() + ": " + why);
        return false;
    }
    std::optional<Json> parsed = records::TryParseJson(*text, &why);
    if (!parsed || !parsed->is_object()) {
        Log::Error("Settings file " + file.string() + " is not a JSON object" + (parsed ? "" : ": " + why));
        return false;
    }
    s.root = std::move(*parsed);
    s.from = file;
    return true;
}

void Config::Set(Json settings) {
    ConfigState& s = State();
    s.loaded = true;
    s.root = std::move(settings);
    s.from.clear();
}

const Config::Json& Config::Root() {
    EnsureLoaded();
    return State().root;
}

const std::filesystem::path& Config::LoadedFrom() {
    EnsureLoaded();
    return State().from;
}

// The result points into the current settings, so it must not be kept across a Load or Set. A
// malformed pointer, such as "save/key" without its leading slash, throws inside and comes out as
// null.
const Config::Json* Config::Find(std::string_view pointer) {
    const Json& root = Root();
    try {
        Json::json_pointer p{std::string(pointer)};
        if (!root.contains(p)) return nullptr;
        return &root.at(p);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace engine
