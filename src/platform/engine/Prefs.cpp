#include "platform/engine/Prefs.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

// Each value is kept with its kind: {"key": {"int": 1}}, {"key": {"float": 0.5}}, {"key": {"string": "x"}}.
struct World::PrefsState {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    std::filesystem::path file;
};

namespace {
using Json = nlohmann::ordered_json;

bool WellFormed(const Json& root) {
    if (!root.is_object()) return false;
    for (auto& [key, v] : root.items()) {
        if (!v.is_object() || v.size() != 1) return false;
        if (v.contains("int") ? !v["int"].is_number_integer()
                              : v.contains("float") ? !v["float"].is_number()
                                                    : !(v.contains("string") && v["string"].is_string()))
            return false;
    }
    return true;
}
}  // namespace

class PrefsAccess {
public:
    static World::PrefsState& Get() {
        World& w = World::Current();
        if (!w.prefs_) {
            w.prefs_ = std::make_shared<World::PrefsState>();
            w.prefs_->file = w.DataDir() / "prefs.json";
            Load(*w.prefs_);
        }
        return *w.prefs_;
    }
    static void Load(World::PrefsState& s) {
        std::error_code ec;
        if (!std::filesystem::exists(s.file, ec)) return;
        auto text = Files::ReadAllText(s.file);
        Json parsed = text ? Json::parse(*text, nullptr, false) : Json();
        if (text && !parsed.is_discarded() && WellFormed(parsed)) {
            s.values = std::move(parsed);
            return;
        }
        auto kept = Files::MoveAside(s.file, "damaged");
        Log::Warning("Preferences file " + s.file.string() + " is damaged; kept as " +
                     (kept ? kept->string() : std::string("(could not move)")) + "; defaults apply");
    }
    static void Write(World::PrefsState& s) { Files::WriteAllTextAtomic(s.file, s.values.dump()); }
};

namespace {
const Json* Value(std::string_view key, const char* kind) {
    auto& s = PrefsAccess::Get();
    auto it = s.values.find(std::string(key));
    if (it == s.values.end() || !it->contains(kind)) return nullptr;
    return &(*it)[kind];
}
void Put(std::string_view key, const char* kind, Json value) {
    auto& s = PrefsAccess::Get();
    s.values[std::string(key)] = Json{{kind, std::move(value)}};
    PrefsAccess::Write(s);
}
}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) {
    const Json* v = Value(key, "int");
    return v ? v->get<int>() : fallback;
}
float Prefs::GetFloat(std::string_view key, float fallback) {
    const Json* v = Value(key, "float");
    return v ? v->get<float>() : fallback;
}
std::string Prefs::GetString(std::string_view key, std::string fallback) {
    const Json* v = Value(key, "string");
    return v ? v->get<std::string>() : fallback;
}
void Prefs::SetInt(std::string_view key, int value) { Put(key, "int", value); }
void Prefs::SetFloat(std::string_view key, float value) { Put(key, "float", value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, "string", std::string(value)); }
bool Prefs::HasKey(std::string_view key) { return PrefsAccess::Get().values.contains(std::string(key)); }
void Prefs::DeleteKey(std::string_view key) {
    auto& s = PrefsAccess::Get();
    if (s.values.erase(std::string(key)) > 0) PrefsAccess::Write(s);
}
void Prefs::DeleteAll() {
    auto& s = PrefsAccess::Get();
    s.values = Json::object();
    PrefsAccess::Write(s);
}
void Prefs::Save() { PrefsAccess::Write(PrefsAccess::Get()); }

}  // namespace engine
