#pragma once
// Fills the attribution token table when it first starts: the twelve named tokens of the
// settings ("/analytics/adjustTokens/<name>"), then "iap_total" and the level keys without one.

#include <array>
#include <string_view>

#include "analytics/AdjustEventHandler.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/Singleton.h"

namespace analytics {

class AdjustTokenController : public Norra::Toolbox::Singleton<AdjustTokenController> {
public:
    NonOwning<AdjustEventHandler*> adjustEventHandler = nullptr;

    static constexpr std::array<std::string_view, 12> TokenNames{
        "paid_adrevenue_total", "paid_adrevenue_total_exclude_banner", "paid_CPM10_rewardedad",
        "paidCPMgreaterthan10", "paidCPMgreaterthan100", "paidCPMgreaterthan500", "paidCPMgreaterthan1000",
        "AdRevenue_Total", "newCPMgreaterthan10", "newCPMgreaterthan100", "newCPMgreaterthan500",
        "newCPMgreaterthan1000"};

    // Rebuilds the table of `handler` from the settings.
    static void FillTable(AdjustEventHandler& handler);

protected:
    void Start() override;
};

}  // namespace analytics
