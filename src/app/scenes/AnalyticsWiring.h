#pragma once
// The game's analytics in scene data: the first scene's analytics services, the assets that the
// event files under resources/AnalyticsEvents name (channels and parameters), and the channels
// the menu's buttons and panels and the run's start raise.

#include "analytics/AdjustEventHandler.h"
#include "analytics/EventParameters.h"
#include "analytics/TestDeviceHandler.h"
#include "state/ScoreDataSO.h"
#include "platform/engine/Scene.h"
#include "toolbox/events/GameEvent.h"

namespace app {

// The score of the run as an analytics parameter, read when an event is built.
class RunScoreParameter : public analytics::IntEventParameter {
public:
    gameplay::ScoreDataSO* scoreDataSO = nullptr;
    std::int32_t GetParameterValue() override { return scoreDataSO ? scoreDataSO->CurrentScore() : 0; }
};

struct AnalyticsAssets {
    Norra::Toolbox::GameEvent* onRunStarted;
    Norra::Toolbox::GameEvent* onFirebaseTargetReached;  // raised by the score checkpoints
    analytics::StringEventParameter* runProgression;
    RunScoreParameter* runScore;
    analytics::StringEventParameter* firebaseScoreParameter;
    analytics::AdjustEventHandler* adjustEventHandler;
    analytics::TestDeviceHandler* testDeviceHandler;
};

AnalyticsAssets GetAnalyticsAssets();

// The first scene's analytics services; the start-up sequence starts them.
void AddAnalytics(engine::Scene& scene);
// "on<Button>Clicked" for every button under `root`, "on<Panel>Shown" whenever one of `panels`
// is shown.
void AddMenuAnalytics(engine::SceneObject* root, std::initializer_list<engine::SceneObject*> panels);
// "onRunStarted" with the first tap of a run.
void AddRunAnalytics(engine::Scene& scene);

}  // namespace app
