#pragma once
// Fills the meta loop's service hooks with the ad managers and the reward-report sender of the
// first scene. Each call looks the service up when it happens, so the hooks stay right across
// restarts of the world.

namespace app {

void FillServiceSeams();

}  // namespace app
