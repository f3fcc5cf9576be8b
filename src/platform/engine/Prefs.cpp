#include "platform/engine/Prefs.h"

#include <cmath>
#include <limits>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/json/Json.h"
#include "platform/json/Utf8.h"

namespace engine {

// Each value is kept with its kind: {"key": {"int": 1}}, {"key": {"float": 0.5}}, {"key": {"string": "x"}}.
struct World::PrefsState {
    records::Json values = records::Json::object();
    std::filesystem::path file;
};

namespace {
using Json = records::Json;

bool FitsFloat(double v) { return std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max()); }

// One stored value in its kind's form, with a value that its getter can return.
bool WellFormed(const Json& v) {
    if (!v.is_object() || v.size() != 1) return false;
    if (auto it = v.find("int"); it != v.end()) {
        if (it->is_number_unsigned()) return it->get<std::uint64_t>() <= std::numeric_limits<int>::max();
        return it->is_number_integer() && std::in_range<int>(it->get<std::int64_t>());
    }
    if (auto it = v.find("float"); it != v.end()) return it->is_number() && FitsFloat(it->get<double>());
    if (auto it = v.find("string"); it != v.end()) return it->is_string();
    return false;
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

    // A file that is not a JSON object is kept aside whole and the defaults apply. Entries that
    // are not well formed are dropped one by one and the others kept; the file is kept aside
    // before the next write leaves them out.
    static void Load(World::PrefsState& s) {
        std::error_code ec;
        if (!std::filesystem::exists(s.file, ec)) return;
        std::string why;
        auto text = Files::ReadAllText(s.file, &why, records::ParseLimits::kMaxBytes);
        std::optional<Json> parsed = text ? records::TryParseJson(*text, &why) : std::nullopt;
        if (parsed && !parsed->is_object()) why = "it is not a JSON object";
        if (!parsed || !parsed->is_object()) {
            KeepAside(s, why, "defaults apply");
            return;
        }
        std::string dropped;
        for (auto it = parsed->begin(); it != parsed->end();) {
            if (WellFormed(*it)) {
                ++it;
                continue;
            }
            dropped += (dropped.empty() ? "" : ", ") + it.key();
            it = parsed->erase(it);
        }
        s.values = std::move(*parsed);
        if (!dropped.empty()) KeepAside(s, "values not in a stored form: " + dropped, "the others are kept");
    }

    static void Write(World::PrefsState& s) {
        World::Current().Writer().Write(s.file, s.values.dump(-1, ' ', false, Json::error_handler_t::replace));
    }

private:
    static void KeepAside(World::PrefsState& s, const std::string& why, std::string_view outcome) {
        auto kept = Files::MoveAside(s.file, "damaged");
        Log::Always(LogLevel::Warning, "Preferences file " + s.file.string() + " is damaged (" + why + "); kept as " +
                                           (kept ? kept->string() : std::string("(could not move)")) + "; " +
                                           std::string(outcome));
    }
};

namespace {
const Json* Value(std::string_view key, const char* kind) {
    auto& s = PrefsAccess::Get();
    auto it = s.values.find(std::string(key));
    if (it == s.values.end() || !it->contains(kind)) return nullptr;
    return &(*it)[kind];
}

// Stores a value unless the key or the value cannot be kept; then one warning and nothing
// changes, so that a bad value never costs the others.
void Put(std::string_view key, const char* kind, Json value, std::string_view problem = {}) {
    if (problem.empty() && !records::IsValidUtf8(key)) problem = "its key is not UTF-8 text";
    if (!problem.empty()) {
        Log::Warning("[Prefs] Not stored: " + records::ToValidUtf8(key) + " " + std::string(problem));
        return;
    }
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
    return v ? static_cast<float>(v->get<double>()) : fallback;
}
std::string Prefs::GetString(std::string_view key, std::string fallback) {
    const Json* v = Value(key, "string");
    return v ? v->get<std::string>() : fallback;
}
void Prefs::SetInt(std::string_view key, int value) { Put(key, "int", value); }
void Prefs::SetFloat(std::string_view key, float value) {
    Put(key, "float", value, std::isfinite(value) ? "" : "is not a finite number");
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Put(key, "string", std::string(value), records::IsValidUtf8(value) ? "" : "is not UTF-8 text");
}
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
