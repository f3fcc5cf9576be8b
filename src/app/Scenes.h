#pragma once
// The game's scenes: their paths and the builders that make them.

#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view FirstScenePath = "Scenes/First";
inline constexpr std::string_view LoadingScenePath = "Scenes/Loading";
inline constexpr std::string_view MainMenuScenePath = "Scenes/MainMenu";
inline constexpr std::string_view ShopScenePath = "Scenes/Shop";
inline constexpr std::string_view PrivacyPolicyPopupScenePath = "Scenes/PrivacyPolicyPopup";
inline constexpr std::string_view ConsentPopupScenePath = "Scenes/ConsentPopup";

// Scenes that run without the first scene (`--scene NAME` opens "Scenes/NAME" instead of it).
std::vector<std::string> StandaloneSceneNames();

// Registers every scene builder with the running world.
void RegisterScenes();
// Starts as on a first start: the start-up questions are asked again (saves are kept).
void SetFirstStart(bool firstStart);

}  // namespace app
