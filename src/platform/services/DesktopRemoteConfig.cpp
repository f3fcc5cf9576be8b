/*
 * Fetches parameters from the local service over HTTP and keeps them apart from the values in use
 * until Activate is called. Fetch ends in one of three ways: the cached result is still fresh,
 * Failed records the reason, or the reply replaces the fetched set. The state in info_ is updated
 * before the caller's callback runs, so Info() read inside it already shows the outcome.
 */
#include "platform/services/DesktopRemoteConfig.h"

#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopCollector.h"

namespace services {

namespace {
engine::SystemTime FromMs(std::int64_t ms) { return engine::SystemTime(std::chrono::milliseconds(ms)); }
}  // namespace

void DesktopRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void(TaskOutcome)> done) {
    values_.defaults = defaults;
    Later([done = std::move(done)] { done(TaskOutcome::Completed); });
}

// Leaves values_ and the last fetch time alone, so an earlier good fetch still counts for the
// cache check.
void DesktopRemoteConfig::Failed(FetchFailureReason reason, const std::string& why, const std::function<void(TaskOutcome)>& done) {
    engine::Log::Warning("[DesktopRemoteConfig] Fetch failed: " + why);
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    done(TaskOutcome::Faulted);
}

void DesktopRemoteConfig::Fetch(std::chrono::seconds cacheExpiration, std::function<void(TaskOutcome)> done) {
    const auto now = std::chrono::system_clock::now();
    // An expiration of 0 always goes to the service. With 3600 seconds and a fetch time of
    // 12:00:00, a call at 12:59:59 completes without a request and one at 13:00:00 sends one.
    if (fetchedOnce_ && cacheExpiration.count() > 0 && now < info_.fetchTime + cacheExpiration) {
        info_.lastFetchStatus = LastFetchStatus::Success;
        Later([done = std::move(done)] { done(TaskOutcome::Completed); });
        return;
    }
    info_.lastFetchStatus = LastFetchStatus::Pending;
    const std::string base = engine::Config::GetString("/analytics/servicesUrl");
    if (!DesktopCollector::IsLoopbackAddress(base)) {
        Later([this, done = std::move(done)] {
            Failed(FetchFailureReason::Error, "\"/analytics/servicesUrl\" is not a loopback address", done);
        });
        return;
    }
    records::Json body{{"appInstanceId", DesktopCollector::DeviceId()}};
    auto request = net::HttpRequest::Post(base + "/remote-config/fetch", body.dump(), {{"Content-Type", "application/json"}});
    request.timeoutSeconds = Setting("fetchTimeoutSeconds", 10.0);
    request.maxReplyBytes = 1024 * 1024;
    auto alive = Life().Watch();
    net::HttpClient::Send(std::move(request), [this, alive, done = std::move(done)](const net::HttpResult& r) {
        if (!alive.lock()) return;
        // Status 0 is taken as no HTTP reply at all, so the reason comes from the client's error
        // text and the body is not parsed.
        if (r.status == 0) return Failed(FetchFailureReason::Error, r.error, done);
        records::Json reply;
        try {
            reply = records::ParseJson(r.body);
        } catch (const records::JsonError& e) {
            return Failed(FetchFailureReason::Invalid, std::string("the reply is not JSON: ") + e.what(), done);
        }
        // The body is parsed before the status is judged because a 429 reply carries the end of
        // the throttling in it. A 429 without that integer falls through to the general status
        // error below.
        if (r.status == 429 && reply.is_object() && reply.value("throttledUntilMs", records::Json()).is_number_integer()) {
            info_.throttledEndTime = FromMs(reply["throttledUntilMs"].get<std::int64_t>());
            return Failed(FetchFailureReason::Throttled, "throttled", done);
        }
        if (r.status != 200) return Failed(FetchFailureReason::Error, "HTTP " + std::to_string(r.status), done);
        if (!reply.is_object() || !reply.contains("parameters") || !reply["parameters"].is_object() ||
            !reply.value("fetchTimeMs", records::Json()).is_number_integer())
            return Failed(FetchFailureReason::Invalid, "the reply has no parameters and fetch time", done);
        // Built aside and then swapped in whole, so a parameter the service no longer sends also
        // leaves the fetched set. Strings are kept as they are and other values become their JSON
        // text: 3 turns into "3", true into "true".
        std::map<std::string, std::string> fetched;
        for (const auto& [key, value] : reply["parameters"].items())
            fetched[key] = value.is_string() ? value.get<std::string>() : value.dump();
        values_.fetched = std::move(fetched);
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = FromMs(reply["fetchTimeMs"].get<std::int64_t>());
        // Set only after a complete reply, so until then the cache check cannot rely on a fetch
        // time that was never received.
        fetchedOnce_ = true;
        done(TaskOutcome::Completed);
    });
}

void DesktopRemoteConfig::Activate(std::function<void(bool)> done) {
    Later([this, done = std::move(done)] { done(values_.Activate()); });
}

}  // namespace services
