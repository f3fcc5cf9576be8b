/*
 * Translates dependency statuses to names and back through one shared table, so the two directions
 * agree.
 */
#include "platform/services/AppAnalytics.h"

#include <array>
#include <utility>

namespace services {

namespace {
// The size is fixed, so a new status needs its own row and a higher count; without a row its name
// falls back to "UnavailableOther".
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> Names{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    for (const auto& [s, name] : Names)
        if (s == status) return name;
    return "UnavailableOther";
}

// The match is exact, case included: "available" gives UnavailableOther.
DependencyStatus DependencyStatusFromName(std::string_view name) {
    for (const auto& [s, n] : Names)
        if (n == name) return s;
    return DependencyStatus::UnavailableOther;
}

}  // namespace services
