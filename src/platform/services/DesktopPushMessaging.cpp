/*
 * Hands a device token and polled messages to registered listeners. Adding a listener of either
 * kind starts one chain of polls, in which Poll asks the local service for messages newer than
 * lastMessageId_, gives a good reply to Deliver, and schedules the next Poll once the reply has
 * come. Token listeners sit in a map by id, and SendToken looks each one up again just before
 * calling it, so a removal in between is respected.
 */
#include "platform/services/DesktopPushMessaging.h"

#include <vector>

#include "platform/engine/Log.h"
#include "platform/json/Record.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopCollector.h"

namespace services {

namespace {
// The token stays with the installation, so messages held for it survive a restart.
std::string TokenOfThisDevice() { return "desktop:" + DesktopCollector::DeviceId(); }

// A missing key and a value that is not a string both give an empty string, so a title of 5 comes
// out empty rather than throwing.
std::string TextOf(const records::Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

// Three cases: with a token already known the listener gets its own delayed call; with none
// scheduled, the first listener schedules it; in between, being in the map is enough, because the
// scheduled step reaches everyone registered by then.
int DesktopPushMessaging::AddTokenReceivedListener(std::function<void(const std::string&)> listener) {
    int id = ++nextTokenListener_;
    tokenListeners_[id] = std::move(listener);
    if (!token_.empty()) {
        Later([this, id] { SendToken(id); });  // the token the others already have
    } else if (!tokenScheduled_) {
        tokenScheduled_ = true;
        Later(
            [this] {
                token_ = TokenOfThisDevice();
                // The ids are copied first because a listener may add or remove listeners while it
                // runs, and erasing the current entry would break a loop over the map itself.
                std::vector<int> ids;
                for (const auto& entry : tokenListeners_) ids.push_back(entry.first);
                for (int listener : ids) SendToken(listener);
            },
            Setting("tokenSeconds", 0.5));
    }
    StartPolling();
    return id;
}

int DesktopPushMessaging::AddMessageReceivedListener(std::function<void(const PushMessage&)> listener) {
    int id = messageListeners_.AddListener(std::move(listener));
    StartPolling();
    return id;
}

void DesktopPushMessaging::SendToken(int id) const {
    auto it = tokenListeners_.find(id);
    if (it == tokenListeners_.end()) return;  // removed meanwhile
    // A copy, so that a listener which removes itself does not destroy the function being run.
    auto listener = it->second;
    try {
        listener(token_);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[DesktopPushMessaging] Exception in a token listener: ") + e.what());
    }
}

void DesktopPushMessaging::StartPolling() {
    if (polling_) return;
    polling_ = true;
    Later([this] { Poll(); }, Setting("tokenSeconds", 0.5));
}

void DesktopPushMessaging::Poll() {
    const double every = Setting("pollSeconds", 10.0);
    const std::string token = TokenOfThisDevice();  // messages are held for the token
    const std::string base = engine::Config::GetString("/analytics/servicesUrl");
    // Without a loopback address the chain of polls ends here, as no next one is scheduled.
    if (!DesktopCollector::IsLoopbackAddress(base)) {
        if (!warned_) engine::Log::Warning("[DesktopPushMessaging] \"/analytics/servicesUrl\" is not a loopback address; no messages");
        warned_ = true;
        return;
    }
    auto request = net::HttpRequest::Get(base + "/push/" + token + "?after=" + std::to_string(lastMessageId_));
    request.timeoutSeconds = 5;
    request.maxReplyBytes = 1024 * 1024;
    // The reply may come after this object is gone, so the watch is checked before any member is
    // touched.
    auto alive = Life().Watch();
    net::HttpClient::Send(std::move(request), [this, alive, every](const net::HttpResult& r) {
        if (!alive.lock()) return;
        if (r.status == 200) Deliver(r.body);
        Later([this] { Poll(); }, every);
    });
}

void DesktopPushMessaging::Deliver(const std::string& body) {
    records::Json reply;
    try {
        reply = records::ParseJson(body);
    } catch (const records::JsonError& e) {
        engine::Log::Warning(std::string("[DesktopPushMessaging] The push reply is not JSON: ") + e.what());
        return;
    }
    if (!reply.is_object() || !reply.contains("messages") || !reply["messages"].is_array()) return;
    for (const auto& m : reply["messages"]) {
        if (!m.is_object() || !m.value("id", records::Json()).is_number_integer()) continue;
        const std::int64_t id = m["id"].get<std::int64_t>();
        // Ids must rise: with 7 as the last id, a reply holding 7, 9, 8 delivers only 9. The id is
        // stored before the listeners run.
        if (id <= lastMessageId_) continue;
        lastMessageId_ = id;
        PushMessage message;
        message.from = "chroma-services";
        message.messageId = std::to_string(id);
        message.notificationTitle = TextOf(m, "title");
        message.notificationBody = TextOf(m, "body");
        if (m.contains("data") && m["data"].is_object())
            for (const auto& [key, value] : m["data"].items())
                message.data[key] = value.is_string() ? value.get<std::string>() : value.dump();
        messageListeners_.Invoke(message);
    }
}

}  // namespace services
