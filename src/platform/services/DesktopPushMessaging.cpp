#include "platform/services/DesktopPushMessaging.h"

#include <random>
#include <vector>

#include "platform/engine/Log.h"

namespace services {

namespace {
std::string NewToken() {
    std::random_device random;
    constexpr char hex[] = "0123456789abcdef";
    std::string token = "desktop:";
    for (int i = 0; i < 32; ++i) token += hex[random() % 16];
    return token;
}
}  // namespace

int DesktopPushMessaging::AddTokenReceivedListener(std::function<void(const std::string&)> listener) {
    int id = ++nextTokenListener_;
    tokenListeners_[id] = std::move(listener);
    if (!token_.empty()) {
        Later([this, id] { SendToken(id); });  // the token the others already have
    } else if (!tokenScheduled_) {
        tokenScheduled_ = true;
        Later(
            [this] {
                token_ = NewToken();
                std::vector<int> ids;
                for (const auto& entry : tokenListeners_) ids.push_back(entry.first);
                for (int listener : ids) SendToken(listener);
            },
            Setting("tokenSeconds", 0.5));
    }
    return id;
}

void DesktopPushMessaging::SendToken(int id) const {
    auto it = tokenListeners_.find(id);
    if (it == tokenListeners_.end()) return;  // removed meanwhile
    auto listener = it->second;
    try {
        listener(token_);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[DesktopPushMessaging] Exception in a token listener: ") + e.what());
    }
}

}  // namespace services
