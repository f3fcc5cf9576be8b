#pragma once
// The device's advertising identifier, through the Android bridge's advertising-id client.

#include <string>

#include "toolbox/events/Singleton.h"

namespace ads {

class AdvertisementIdController : public Norra::Toolbox::Singleton<AdvertisementIdController> {
public:
    // "DEFAULT" when the platform gives no info object, "none" when its identifier is absent or
    // empty, else the identifier. Blocks until the bridge answers; its errors are not caught.
    std::string GetAdvertisingId() const;
};

}  // namespace ads
