#pragma once
// Shared pieces of the analytics tests: a world with the fake SDKs and the first scene's
// analytics objects, and a text form of app-analytics parameters.

#include <charconv>
#include <string>
#include <vector>

#include "analytics/AppParameter.h"
#include "analytics/BaseEventController.h"
#include "analytics/GAInit.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/FakeAppAnalytics.h"
#include "platform/services/FakeGameAnalytics.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/FakeSocialSdk.h"
#include "platform/services/Services.h"
#include "remoteconfig/FirebaseInit.h"

namespace analyticstest {

// "name=value" for each parameter, with "s", "l" or "d" for text, integer or double values.
inline std::string Describe(const std::vector<analytics::Parameter>& parameters) {
    std::string out;
    for (const auto& p : parameters) {
        if (!out.empty()) out += ",";
        out += p.name;
        if (const auto* s = std::get_if<std::string>(&p.value)) {
            out += ":s=" + *s;
        } else if (const auto* l = std::get_if<long long>(&p.value)) {
            out += ":l=" + std::to_string(*l);
        } else {
            char text[32];
            auto end = std::to_chars(text, text + sizeof text, std::get<double>(p.value), std::chars_format::general).ptr;
            out += ":d=" + std::string(text, end);
        }
    }
    return out;
}

struct AnalyticsWorld {
    engine::HeadlessRunner run;
    services::FakeAppAnalytics& app = services::Services::Install<services::FakeAppAnalytics>();
    services::FakeGameAnalytics& ga = services::Services::Install<services::FakeGameAnalytics>();
    services::FakeRemoteConfig& remote = services::Services::Install<services::FakeRemoteConfig>();
    services::FakeSocialSdk& social = services::Services::Install<services::FakeSocialSdk>();
    analytics::BaseEventController* controller = Make<analytics::BaseEventController>("BaseEventController");
    remoteconfig::FirebaseInit* firebase = Make<remoteconfig::FirebaseInit>("FirebaseInit");

    template <class T>
    static T* Make(const std::string& name) {
        engine::BuildScope scope;
        return engine::SceneObject::Create(name)->AddBehaviour<T>();
    }
    // The names of the app-analytics events received, in order.
    std::vector<std::string> AppEvents() const {
        std::vector<std::string> names;
        for (const auto& e : app.Events()) names.push_back(e.name);
        return names;
    }
    // The log lines that contain one of the fragments, in order.
    std::vector<std::string> LinesWith(std::initializer_list<const char*> fragments) {
        std::vector<std::string> out;
        for (const auto& line : run.Logs().Lines())
            for (const char* f : fragments)
                if (line.text.find(f) != std::string::npos) {
                    out.push_back(line.text);
                    break;
                }
        return out;
    }
};

}  // namespace analyticstest
