#pragma once
// Shows and hides the banner for game code.

#include "toolbox/events/Singleton.h"

namespace ads {

class BannerManager : public Norra::Toolbox::Singleton<BannerManager> {
public:
    void ShowBanner();
    void HideBanner();
    float GetBannerHeight() const;
};

}  // namespace ads
