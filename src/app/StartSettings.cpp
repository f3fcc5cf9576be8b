/*
 * Checks the settings profile before the game starts, so that a bad value is reported by its
 * pointer instead of surfacing during play. CheckStartSettings runs the groups in turn, and each
 * group uses small helpers that look a value up in the loaded configuration and call FailSetting
 * when it does not fit. The first failure ends the check; the runner catches the error, prints its
 * text and exits with code 1.
 */
#include "app/StartSettings.h"

#include <arpa/inet.h>

#include <cmath>
#include <string>
#include <string_view>

#include "persistence/Settings.h"
#include "platform/engine/Config.h"

namespace app {

namespace {
using Norra::Toolbox::FailSetting;
using Norra::Toolbox::RequiredSetting;
using Norra::Toolbox::SettingKindName;
using Json = engine::Config::Json;

// Relies on FailSetting not returning: the dereference after it needs a value that was found.
const Json& Required(const std::string& pointer) {
    const Json* value = engine::Config::Find(pointer);
    if (!value) FailSetting(pointer, "is missing");
    return *value;
}

const Json& RequiredObject(const std::string& pointer) {
    const Json& value = Required(pointer);
    if (!value.is_object()) FailSetting(pointer, "must be an object, not " + SettingKindName(value));
    return value;
}

void Ipv4Setting(const std::string& pointer) {
    const std::string text = RequiredSetting(pointer);
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) FailSetting(pointer, "must be an IPv4 address, not \"" + text + "\"");
}

// A number from `min` up when it is there.
void OptionalNumber(const std::string& pointer, double min, bool whole = false) {
    // An absent number passes; only a value that is present has to fit.
    const Json* value = engine::Config::Find(pointer);
    if (!value) return;
    const bool number = whole ? value->is_number_integer() : value->is_number();
    // The type test comes first so that get<double>() is not called on text or an object. With min
    // 1 and whole set, 0 fails as "must be a whole number from 1 up, not 0", while 2.5 fails the
    // type test and is described by its kind. The message prints min as an integer, which suits
    // the 0 and 1 passed below.
    if (!number || !std::isfinite(value->get<double>()) || value->get<double>() < min)
        FailSetting(pointer, std::string("must be a ") + (whole ? "whole " : "") + "number from " +
                                 std::to_string(static_cast<long long>(min)) + " up, not " +
                                 (number ? value->dump() : SettingKindName(*value)));
}

// Absence is fine, but a value that is present must pass the same check as a required one.
void OptionalText(const std::string& pointer) {
    if (engine::Config::Find(pointer)) RequiredSetting(pointer);
}

void CheckInternet() {
    // Each of the three services needs its own entry with a name and two addresses; leaving one
    // out stops the start.
    for (const char* service : {"google", "cloudflare", "quad9"}) {
        const std::string entry = std::string("/internet/pingAddresses/") + service;
        RequiredObject(entry);
        RequiredSetting(entry + "/name");
        Ipv4Setting(entry + "/main");
        Ipv4Setting(entry + "/alternate");
    }
    // An empty list is refused as well as a wrong type, so at least one time server is configured.
    const Json& servers = Required("/internet/ntpServers");
    if (!servers.is_array() || servers.empty())
        FailSetting("/internet/ntpServers", "must be a list of time servers, not " + SettingKindName(servers));
    // List entries are addressed by index, so an error in the second server's host is reported at
    // /internet/ntpServers/1/host.
    for (size_t i = 0; i < servers.size(); ++i) {
        const std::string entry = "/internet/ntpServers/" + std::to_string(i);
        RequiredObject(entry);
        RequiredSetting(entry + "/host");
        // The port may be left out. If given it must be an integer, so the text "123" is refused
        // before its value is read, as are 0 and 65536.
        if (const Json* port = engine::Config::Find(entry + "/port");
            port && (!port->is_number_integer() || port->get<long long>() < 1 || port->get<long long>() > 65535))
            FailSetting(entry + "/port", "must be a port from 1 to 65535, not " + port->dump());
    }
    OptionalNumber("/internet/ntpReceiveTimeoutMs", 1, true);
    Norra::Toolbox::OptionalBoolSetting("/internet/loopbackOnly");
}

void CheckReport() {
    RequiredSetting("/report/key", 16);
    const std::string vector = RequiredSetting("/report/vector", 32);
    // Digits of either letter case pass. Unlike most messages here, this one does not repeat the
    // value.
    if (vector.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        FailSetting("/report/vector", "must be 32 hexadecimal digits");
    const Json& pinning = RequiredObject("/pinning");
    // publicKey takes precedence: when both are present, publicKeyFile is not checked. One of them
    // is required.
    if (pinning.contains("publicKey")) RequiredSetting("/pinning/publicKey");
    else if (pinning.contains("publicKeyFile")) RequiredSetting("/pinning/publicKeyFile");
    else FailSetting("/pinning", "must name the pinned key: \"publicKey\" or \"publicKeyFile\"");
}

void CheckSdkChoices() {
    const Json* sdk = engine::Config::Find("/sdk");
    if (!sdk) return;
    if (!sdk->is_object()) FailSetting("/sdk", "must be an object, not " + SettingKindName(*sdk));
    for (const auto& [key, value] : sdk->items()) {
        // An entry can be written as "name": "fake" or as "name": {"use": "fake"}. An object
        // without "use" gives null here and passes, since it makes no choice. The contains test
        // must come first because indexing a const object needs an existing key.
        const Json* use = value.is_object() ? (value.contains("use") ? &value["use"] : nullptr) : &value;
        // The reported pointer follows the form used, ending in /use only for the object form.
        if (use && (!use->is_string() || (*use != "desktop" && *use != "fake")))
            FailSetting("/sdk/" + key + (value.is_object() ? "/use" : ""), "must be \"desktop\" or \"fake\", not " + use->dump());
    }
}
}  // namespace

// Has to run after the configuration is loaded. The order of the groups decides only which problem
// is reported first.
void CheckStartSettings() {
    Norra::Toolbox::CheckSaveSettings();
    for (const char* page : {"/webPages/privacyPolicy", "/webPages/termsOfUse"}) OptionalText(page);
    Norra::Toolbox::OptionalBoolSetting("/webPages/openInBrowser");
    CheckSdkChoices();
    CheckInternet();
    CheckReport();
    for (const char* id : {"sdkKey", "bannerIdAndroid", "rewardedIdAndroid", "interstitialIdAndroid", "bannerIdIOS",
                           "rewardedIdIOS", "interstitialIdIOS"})
        RequiredSetting(std::string("/ads/") + id);
    Norra::Toolbox::OptionalBoolSetting("/ads/useAdaptiveBanner");
    OptionalNumber("/ads/consentWaitSeconds", 0);
    for (const char* text : {"PlumoAppPackageName", "androidOfferKeyId", "iosOfferKeyId", "reportEndpoint", "ipEcho",
                             "geolocation", "storeLink"})
        RequiredSetting(std::string("/rewards/") + text);
    OptionalText("/analytics/servicesUrl");
    // The whole table may be missing or empty, but every token listed in it must pass as a
    // required setting.
    if (const Json* tokens = engine::Config::Find("/analytics/adjustTokens")) {
        if (!tokens->is_object()) FailSetting("/analytics/adjustTokens", "must be an object, not " + SettingKindName(*tokens));
        for (const auto& [name, value] : tokens->items()) RequiredSetting("/analytics/adjustTokens/" + name);
    }
    for (const char* seconds : {"flushSeconds", "maxRetrySeconds", "timeoutSeconds", "quitFlushSeconds"})
        OptionalNumber(std::string("/analytics/collector/") + seconds, 0);
    // Counts must be whole and at least 1, whereas the durations above may be fractions or 0.
    for (const char* count : {"batchSize", "spoolLimit"}) OptionalNumber(std::string("/analytics/collector/") + count, 1, true);
}

}  // namespace app
