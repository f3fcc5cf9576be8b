/*
 * Looks up each setting by its path in the configuration on every call and keeps no copy, so
 * callers get whatever the configuration holds at that moment.
 */
#include "rewards/RewardsSettings.h"

#include "platform/engine/Config.h"

namespace rewards {

std::string RewardsSettings::PlumoAppPackageName() { return engine::Config::GetString("/rewards/PlumoAppPackageName"); }
std::string RewardsSettings::AndroidOfferKeyId() { return engine::Config::GetString("/rewards/androidOfferKeyId"); }
std::string RewardsSettings::IosOfferKeyId() { return engine::Config::GetString("/rewards/iosOfferKeyId"); }
std::string RewardsSettings::ReportEndpoint() { return engine::Config::GetString("/rewards/reportEndpoint"); }
// This key and the geolocation one below lack the Url ending that the method names have.
std::string RewardsSettings::IpEchoUrl() { return engine::Config::GetString("/rewards/ipEcho"); }
std::string RewardsSettings::GeolocationUrl() { return engine::Config::GetString("/rewards/geolocation"); }

}  // namespace rewards
