#pragma once
// The check of the settings profile at start: every setting the game reads, so that a missing or
// mistyped one stops the game with one line naming it instead of a silent default.

#include <string>

namespace app {

// Throws Norra::Toolbox::SettingError for the first setting that is missing or not of its form.
void CheckStartSettings();

}  // namespace app
