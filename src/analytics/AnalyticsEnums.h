/*
 * Gives the analytics enumerations a text form and a way back from text. Each named enumeration
 * has an EnumMembers overload listing its values with their texts, and the templates NameOf and
 * MemberNamed search that list from the start. The level keys work differently: they have no named
 * members, and their names are computed from an index through LevelOfKey. A new enumerator needs
 * its own entry in the matching EnumMembers list, or NameOf returns an empty text for it.
 */
#pragma once
// The enumerations of the analytics calls: the game-analytics service's ad, progression and
// resource kinds, and the library's vocabulary of ad, CPM and level event names. An event is
// named by the text of its value's name (NameOf).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/GameAnalytics.h"
#include "toolbox/extensions/EnumHelper.h"

namespace analytics {

using Norra::Toolbox::Extensions::EnumMember;

// The game-analytics service's own kinds, as the service defines them.
using services::AnalyticsAdAction;
using services::AnalyticsAdType;
using services::AnalyticsProgressionStatus;
using services::AnalyticsResourceFlow;

}  // namespace analytics

namespace services {
using Norra::Toolbox::Extensions::EnumMember;
// These overloads stand in the namespace of the service's enumerations because the templates below
// find them by argument-dependent lookup. The parameter has no name since its type alone selects
// the overload.
constexpr auto EnumMembers(AnalyticsAdAction) {
    using E = AnalyticsAdAction;
    return std::to_array<EnumMember<E>>({{E::Undefined, "Undefined"}, {E::Clicked, "Clicked"}, {E::Show, "Show"},
                                         {E::FailedShow, "FailedShow"}, {E::RewardReceived, "RewardReceived"},
                                         {E::Request, "Request"}, {E::Loaded, "Loaded"}});
}
// ParametricAdsAnalyticsObject builds its Firebase event name from this text and the action's, so
// changing a text here renames events that are sent.
constexpr auto EnumMembers(AnalyticsAdType) {
    using E = AnalyticsAdType;
    return std::to_array<EnumMember<E>>({{E::Undefined, "Undefined"}, {E::Video, "Video"},
                                         {E::RewardedVideo, "RewardedVideo"}, {E::Playable, "Playable"},
                                         {E::Interstitial, "Interstitial"}, {E::OfferWall, "OfferWall"},
                                         {E::Banner, "Banner"}});
}
constexpr auto EnumMembers(AnalyticsProgressionStatus) {
    using E = AnalyticsProgressionStatus;
    // std::to_array takes the length from the list, so adding an entry needs no count to be
    // changed.
    return std::to_array<EnumMember<E>>(
        {{E::Undefined, "Undefined"}, {E::Start, "Start"}, {E::Complete, "Complete"}, {E::Fail, "Fail"}});
}
constexpr auto EnumMembers(AnalyticsResourceFlow) {
    using E = AnalyticsResourceFlow;
    return std::to_array<EnumMember<E>>({{E::Undefined, "Undefined"}, {E::Source, "Source"}, {E::Sink, "Sink"}});
}
}  // namespace services

namespace analytics {

// The enumerators are spelled like the events they stand for, because their texts are sent
// unchanged as event names.
enum class BannerAdStatus { banner_show = 0, banner_click = 1, banner_loaded = 2 };
enum class ConsentPopupAction { accepted = 0, denied = 1 };
// The numbers in the names are dollars per thousand impressions, while the values compared are a
// hundred times that: newCPMgreaterthan10 starts at 1000. The bounds themselves are kept in
// AdEventController.
enum class CpmKey {
    newCPMlessthan10 = 0, newCPMgreaterthan10 = 1, newCPMgreaterthan100 = 2, newCPMgreaterthan500 = 3,
    newCPMgreaterthan1000 = 4, AdRevenue_Total = 5, CPMgreaterthan1 = 6
};
// The numbering departs from CpmKey after 4: AdRevenue_Total is 5 there, paid_adrevenue_total is 7
// here. A cast from one to the other would therefore pick a wrong name.
enum class PaidCpmKey {
    paidCPMlessthan10 = 0, paidCPMgreaterthan10 = 1, paidCPMgreaterthan100 = 2, paidCPMgreaterthan500 = 3,
    paidCPMgreaterthan1000 = 4, paid_CPM10_rewardedad = 5, paidCPMgreaterthan1 = 6, paid_adrevenue_total = 7,
    paid_adrevenue_total_exclude_banner = 8
};
enum class InterstitialAdStatus {
    interstitial_show = 0, interstitial_click = 1, interstitial_failed_show = 2, interstitial_request = 3,
    interstitial_loaded = 4
};
// The numbers do not line up with InterstitialAdStatus: 1 is a completion here and a click there.
enum class RewardedVideoStatus {
    rewarded_ad_show = 0, rewarded_ad_complete = 1, rewarded_ad_click = 2, rewarded_ad_failed_show = 3,
    rewarded_ad_request = 4, rewarded_ad_loaded = 5
};

// The lists of the library's own enumerations stay in this namespace, next to their types, for the
// same lookup reason as those of the service.
constexpr auto EnumMembers(BannerAdStatus) {
    using E = BannerAdStatus;
    return std::to_array<EnumMember<E>>(
        {{E::banner_show, "banner_show"}, {E::banner_click, "banner_click"}, {E::banner_loaded, "banner_loaded"}});
}
constexpr auto EnumMembers(ConsentPopupAction) {
    using E = ConsentPopupAction;
    return std::to_array<EnumMember<E>>({{E::accepted, "accepted"}, {E::denied, "denied"}});
}
// AdjustTokenController::TokenNames spells the four bracket names and AdRevenue_Total again as
// plain text, so a renamed entry has to be changed there as well.
constexpr auto EnumMembers(CpmKey) {
    using E = CpmKey;
    return std::to_array<EnumMember<E>>({{E::newCPMlessthan10, "newCPMlessthan10"},
                                         {E::newCPMgreaterthan10, "newCPMgreaterthan10"},
                                         {E::newCPMgreaterthan100, "newCPMgreaterthan100"},
                                         {E::newCPMgreaterthan500, "newCPMgreaterthan500"},
                                         {E::newCPMgreaterthan1000, "newCPMgreaterthan1000"},
                                         {E::AdRevenue_Total, "AdRevenue_Total"},
                                         {E::CPMgreaterthan1, "CPMgreaterthan1"}});
}
// Seven of these names also appear in AdjustTokenController::TokenNames and must keep the same
// spelling in both places.
constexpr auto EnumMembers(PaidCpmKey) {
    using E = PaidCpmKey;
    return std::to_array<EnumMember<E>>({{E::paidCPMlessthan10, "paidCPMlessthan10"},
                                         {E::paidCPMgreaterthan10, "paidCPMgreaterthan10"},
                                         {E::paidCPMgreaterthan100, "paidCPMgreaterthan100"},
                                         {E::paidCPMgreaterthan500, "paidCPMgreaterthan500"},
                                         {E::paidCPMgreaterthan1000, "paidCPMgreaterthan1000"},
                                         {E::paid_CPM10_rewardedad, "paid_CPM10_rewardedad"},
                                         {E::paidCPMgreaterthan1, "paidCPMgreaterthan1"},
                                         {E::paid_adrevenue_total, "paid_adrevenue_total"},
                                         {E::paid_adrevenue_total_exclude_banner, "paid_adrevenue_total_exclude_banner"}});
}
constexpr auto EnumMembers(InterstitialAdStatus) {
    using E = InterstitialAdStatus;
    return std::to_array<EnumMember<E>>({{E::interstitial_show, "interstitial_show"},
                                         {E::interstitial_click, "interstitial_click"},
                                         {E::interstitial_failed_show, "interstitial_failed_show"},
                                         {E::interstitial_request, "interstitial_request"},
                                         {E::interstitial_loaded, "interstitial_loaded"}});
}
// Two texts differ in wording from the methods that send them: rewarded_ad_show goes out when an
// ad is displayed, rewarded_ad_complete when its reward is received.
constexpr auto EnumMembers(RewardedVideoStatus) {
    using E = RewardedVideoStatus;
    return std::to_array<EnumMember<E>>({{E::rewarded_ad_show, "rewarded_ad_show"},
                                         {E::rewarded_ad_complete, "rewarded_ad_complete"},
                                         {E::rewarded_ad_click, "rewarded_ad_click"},
                                         {E::rewarded_ad_failed_show, "rewarded_ad_failed_show"},
                                         {E::rewarded_ad_request, "rewarded_ad_request"},
                                         {E::rewarded_ad_loaded, "rewarded_ad_loaded"}});
}

// The level keys: 57 values, level 1 to 50 and then 60, 70, 75, 80, 90, 100, 150. The value is
// the position in that list; the name "level_begin_" / "level_end_" and the level in four digits.
enum class LevelBeginKey : int {};
// A type of its own although it holds the same indexes as LevelBeginKey: the type decides which
// prefix NameOf puts in front.
enum class LevelEndKey : int {};
// The 50 consecutive levels plus the 7 entries of LevelKeysAfterFifty. The two must change
// together: the loops in AdjustTokenController run up to this count, and an index past the last
// entry would read beyond the array.
inline constexpr int LevelKeyCount = 57;
// Position 0 here is index 50, so index 52 is level 75 and index 56 is level 150. Inserting a
// level in the middle shifts the index of those after it.
inline constexpr std::array<int, 7> LevelKeysAfterFifty{60, 70, 75, 80, 90, 100, 150};
// The level of the value at `index` (0 to 56).
constexpr int LevelOfKey(int index) { return index < 50 ? index + 1 : LevelKeysAfterFifty[static_cast<size_t>(index - 50)]; }
// Ordinary functions, so on an equal match overload resolution prefers them to the NameOf template
// below. They return a std::string because the name is built on each call, not taken from a list.
std::string NameOf(LevelBeginKey key);
std::string NameOf(LevelEndKey key);

// The text of a value's name; empty for a number that names no member.
template <Norra::Toolbox::Extensions::NamedEnum E>
std::string_view NameOf(E value) {
    // E{} merely selects the EnumMembers overload; its value is not used. The range-based loop
    // keeps the returned array alive until it ends.
    for (const auto& member : EnumMembers(E{}))
        if (member.value == value) return member.name;
    // Reached by a value cast from a number outside the list, such as 9 as a CpmKey; code that
    // builds an event name from it should expect the empty text.
    return {};
}
// The member with exactly this name.
template <Norra::Toolbox::Extensions::NamedEnum E>
std::optional<E> MemberNamed(std::string_view name) {
    // The comparison is exact and case-sensitive: for AnalyticsAdAction, "Show" finds a member and
    // "show" gives nullopt.
    for (const auto& member : EnumMembers(E{}))
        if (member.name == name) return member.value;
    return std::nullopt;
}

}  // namespace analytics
