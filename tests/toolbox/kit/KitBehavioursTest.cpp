/*
 * Runs the review manager, the audio controller and the scene extension helpers in a headless
 * engine. Tests create their HeadlessRunner first, take one scene object from OneObject, add
 * behaviours to it and read the state back, stepping frames where a result needs them. The review
 * tests install their service before adding the manager: either a fake whose answers can be held
 * back, or the desktop one, whose card is answered by a simulated tap.
 */
#include <gtest/gtest.h>

#include "platform/audio/SoundBank.h"
#include "platform/engine/Assets.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/Art.h"
#include "platform/services/DesktopInAppReview.h"
#include "platform/services/DesktopReviewCard.h"
#include "platform/services/FakeInAppReview.h"
#include "platform/services/Services.h"
#include "toolbox/audio/AudioController.h"
#include "toolbox/extensions/scene/SceneExtensions.h"
#include "toolbox/review/InAppReviewManager.h"

using engine::HeadlessRunner;
using engine::SceneObject;

namespace {

namespace ext = Norra::Toolbox::Extensions;

// One scene with one object; returns it.
SceneObject* OneObject(HeadlessRunner& run, const char* name) {
    // The registered builder writes to this local by reference, so the scene has to be built
    // before the function returns; hence the load and the step.
    SceneObject* made = nullptr;
    engine::SceneManager::Register("Scenes/Kit", [&](engine::Scene& scene) { made = SceneObject::CreateIn(scene, name); });
    engine::SceneManager::LoadScene("Scenes/Kit");
    run.Step(1);
    return made;
}

TEST(InAppReviewManager, LaunchesAGrantedFlowAndDropsItsInformationAfterwards) {
    HeadlessRunner run;
    auto& review = services::Services::Install<services::FakeInAppReview>();
    auto* manager = OneObject(run, "Review")->AddBehaviour<Norra::Toolbox::InAppReviewManager>();
    // Held answers keep the first request pending, so the second trigger arrives while a flow is
    // under way and must not add a request.
    review.HoldAnswers();
    manager->TriggerInAppReview();
    manager->TriggerInAppReview();  // one flow at a time
    run.Step(2);
    EXPECT_EQ(review.CallCount("RequestReviewFlow"), 1);
    review.ReleaseAnswers();
    run.Step(2);
    // The first release answered only the request. The launch still waits for its own answer, so
    // the information is kept until the second release.
    ASSERT_TRUE(manager->ReviewInfo());
    EXPECT_EQ(review.CallCount("LaunchReviewFlow 1"), 1);
    review.ReleaseAnswers();
    run.Step(2);
    EXPECT_FALSE(manager->ReviewInfo());
    EXPECT_FALSE(manager->InProgress());

    // A refused request stops quietly: no launch.
    review.AnswerAfter(0);
    review.requestGranted = false;
    // Without this the granted flow's calls would still count: two requests instead of one, and a
    // launch would be found.
    review.ClearCalls();
    run.Logs().Clear();
    manager->TriggerInAppReview();
    run.Step(3);
    EXPECT_EQ(review.CallCount("RequestReviewFlow"), 1);
    EXPECT_FALSE(review.WasCalled("LaunchReviewFlow"));
    EXPECT_FALSE(manager->InProgress());
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning) + run.Logs().Count(engine::LogLevel::Error), 0);
}

TEST(InAppReviewManager, TheDesktopCardReportsTheFlowsResult) {
    HeadlessRunner run;
    services::Services::Install<services::DesktopInAppReview>();
    auto* manager = OneObject(run, "Review")->AddBehaviour<Norra::Toolbox::InAppReviewManager>();
    const std::pair<const char*, const char*> answers[] = {
        {"ReviewStar4", "Review flow 1 finished: rated 4 of 5"},
        {services::DesktopReviewCard::NotNowButtonName, "Review flow 2 finished: not now"},
    };
    // Both passes share one manager, so a finished flow must leave it ready for the next. The flow
    // number in the text differs, so the first pass's log line can't satisfy the second check.
    for (const auto& [button, line] : answers) {
        manager->TriggerInAppReview();
        run.Step(3);
        auto* card = services::DesktopReviewCard::Get();
        ASSERT_TRUE(card && card->IsShown());
        auto point = input::Input::System().LocateButton(button);
        ASSERT_TRUE(point) << button;
        input::PushTap(input::Input::System(), *point);
        run.Step(3);
        EXPECT_FALSE(card->IsShown());
        EXPECT_TRUE(run.Logs().Contains(line)) << run.Logs().Joined();
        EXPECT_FALSE(manager->InProgress());
    }
}

TEST(AudioController, PlaysOnlyWhileItsSwitchIsOn) {
    HeadlessRunner run;
    SceneObject* object = OneObject(run, "Audio");
    auto* music = object->AddBehaviour<audio::AudioSource>();
    auto* sound = SceneObject::Create("Sound", object)->AddBehaviour<audio::AudioSource>();
    auto* controller = object->AddBehaviour<Norra::Toolbox::AudioController>();
    controller->musicSource = music;
    controller->soundSource = sound;
    controller->isMusicOn = engine::Assets::Create<Norra::Toolbox::BooleanVariable>("isMusicOn");
    controller->isSoundOn = engine::Assets::Create<Norra::Toolbox::BooleanVariable>("isSoundOn");
    audio::ClipPtr clip = audio::SoundBank::Get(audio::Sound::Tap);
    controller->SetMusicClip(clip);
    EXPECT_EQ(music->Clip(), clip);

    controller->PlayMusic();
    EXPECT_FALSE(music->IsPlaying());
    controller->isMusicOn->SetValue(true);
    // Brings the source into line with the switch: the clip set earlier starts when it is on and
    // stops when it is off.
    controller->SetMusicStatus();
    EXPECT_TRUE(music->IsPlaying());
    controller->isMusicOn->SetValue(false);
    controller->SetMusicStatus();
    EXPECT_FALSE(music->IsPlaying());

    auto* recorder = audio::AudioSystem::Get().Recorder();
    ASSERT_TRUE(recorder);
    // Compared as a difference, so earlier recordings don't matter. With the switch off PlaySound
    // adds nothing; with it on, exactly one entry.
    const size_t before = recorder->Played().size();
    controller->PlaySound(clip);
    EXPECT_EQ(recorder->Played().size(), before);
    controller->isSoundOn->SetValue(true);
    controller->PlaySound(clip);
    EXPECT_EQ(recorder->Played().size(), before + 1);
}

TEST(SceneExtensions, TaggedChildrenAndFittingToTheView) {
    HeadlessRunner run;
    SceneObject* parent = OneObject(run, "Parent");
    auto addChild = [&](const char* name, const char* tag, bool withRenderer) {
        SceneObject* child = SceneObject::Create(name, parent);
        child->SetTag(tag);
        return withRenderer ? child->AddBehaviour<render::SpriteRenderer>() : nullptr;
    };
    addChild("Plain", "Untagged", true);
    addChild("Bare", "Item", false);
    auto* second = addChild("Second", "Item", true);
    SceneObject::Create("Grandchild", second->Owner())->SetTag("Item");
    EXPECT_EQ(ext::ComponentExtension::FindComponentInChildWithTag<render::SpriteRenderer>(*parent, "Item"), nullptr);  // the first lacks one
    // One entry per tagged direct child, in child order, with null kept for Bare, which has no
    // renderer. The tagged grandchild adds no entry, so the search doesn't go deeper.
    EXPECT_EQ(ext::ComponentExtension::FindComponentsInChildWithTag<render::SpriteRenderer>(*parent, "Item"),
              (std::vector<render::SpriteRenderer*>{nullptr, second}));
    EXPECT_EQ(ext::ComponentExtension::FindComponentInChildWithTag<render::SpriteRenderer>(*parent, "Nothing"), nullptr);

    auto* camera = SceneObject::Create("Camera", parent)->AddBehaviour<render::Camera>();
    run.Step(1);
    const engine::Rect view = camera->ViewRect();
    second->SetSprite(render::Art::Disc());
    const engine::Vector2 size = second->GetSprite()->SizeInUnits();
    ext::SpriteRendererExtensions::ShrinkSpriteToScreen(*second, camera);
    // The larger ratio makes the sprite cover the view. For a 10 by 20 view and a 2 by 2 sprite
    // the ratios are 5 and 10: scale 10 gives 20 by 20, while 5 would leave half the height bare.
    const float expected = std::max(view.width / size.x, view.height / size.y);
    EXPECT_FLOAT_EQ(second->Owner()->transform().LocalScale().x, expected);
    EXPECT_FLOAT_EQ(second->Owner()->transform().LocalScale().y, expected);

    engine::Transform& t = parent->transform();
    ext::TransformExtensions::FitToFullScreen(t);
    // The helper is given no camera, yet the result must match the view of the one created above.
    // FitToCenterOfScreen below uses the width on both axes.
    EXPECT_EQ(t.LocalScale(), (engine::Vector3{view.width, view.height, 0}));
    ext::TransformExtensions::FitToCenterOfScreen(t);
    EXPECT_EQ(t.LocalScale(), (engine::Vector3{view.width, view.width, 0}));
}

}  // namespace
