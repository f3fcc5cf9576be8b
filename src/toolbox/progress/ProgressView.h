#pragma once
// An example pair for progress: ProgressView shows one progress (its name and current value)
// with Increase (+1) and Reset for buttons to call, and says when a milestone is reached or the
// progress completes; ProgressController initialises the saved progress and its views.
// Wire the progress type's channels to ShowSubValueReachedText and ShowProgressCompleteText
// (for instance with an IntGameEventListener and a GameEventListener).

#include "platform/engine/Behaviour.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/progress/UserProgress.h"

namespace Norra::Toolbox {

class ProgressView : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> keyText;
    engine::Ref<ui::TextLabel> valueText;
    engine::Ref<ui::TextLabel> infoText;  // hidden until there is news
    Progress* progress = nullptr;         // non-owning

    // Shows the progress's name and current value.
    void Init();
    void IncreaseProgress();
    void ResetProgress();
    // "<name> SubValue <v> is reached" and "<name> Complete": the info text shows at once, stays
    // 1.42 s and fades out over 1.42 s.
    void ShowSubValueReachedText(int subValue);
    void ShowProgressCompleteText();

    void OnDestroy() override { _fade.Kill(); }

private:
    void Refresh();
    void ShowInfo(std::string text);
    tween::Sequence _fade;
};

class ProgressController : public engine::Behaviour {
public:
    engine::Ref<ProgressView> levelProgressView;
    engine::Ref<ProgressView> journeyProgressView;
    UserProgress* userProgress = nullptr;  // non-owning; initialised here when it is not live yet

    void Start() override;
};

}  // namespace Norra::Toolbox
