#pragma once
// Small field designs for the gameplay tests: obstacles of given colours with a star, a checkpoint
// and an end point, a changer, a ball view of the four colours and a spawner over them.

#include <string>
#include <vector>

#include "gameplay/ball/PlayerView.h"
#include "gameplay/data/SingleColor.h"
#include "gameplay/field/ColorChanger.h"
#include "gameplay/field/Obstacle.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "gameplay/field/Star.h"
#include "platform/engine/SceneObject.h"

namespace fieldkit {

using gameplay::SingleColor;

inline const std::vector<SingleColor> kFourColors{SingleColor::Blue, SingleColor::Green, SingleColor::Red,
                                                  SingleColor::Yellow};

// An obstacle template: one segment per colour (tagged with the colour's name), "Star",
// "CheckPoint", and last "Top" whose child "EndPoint" lies `halfHeight` above the pivot.
inline gameplay::Obstacle* MakeObstacle(engine::SceneObject* parent, std::string name, std::vector<SingleColor> colors,
                                        float halfHeight = 1, Norra::Toolbox::GameEvent* onStar = nullptr) {
    engine::SceneObject* root = engine::MakeTemplate(std::move(name), [=](engine::SceneObject& o) {
        auto* obstacle = o.AddBehaviour<gameplay::Obstacle>();
        obstacle->ObstacleColors = colors;
        for (SingleColor c : colors) engine::SceneObject::Create("Segment", &o)->SetTag(std::string(gameplay::NameOf(c)));
        engine::SceneObject* star = engine::SceneObject::Create("Star", &o);
        star->AddBehaviour<gameplay::Star>()->onStarCollected = onStar;
        obstacle->stars = {star};
        engine::SceneObject* checkPoint = engine::SceneObject::Create("CheckPoint", &o);
        checkPoint->SetTag("CheckPoint");
        obstacle->checkPoint = checkPoint;
        engine::SceneObject* top = engine::SceneObject::Create("Top", &o);
        engine::SceneObject::Create("EndPoint", top)->transform().SetLocalPosition({0, halfHeight, 0});
    }, parent);
    return root->GetBehaviour<gameplay::Obstacle>();
}

inline gameplay::ColorChanger* MakeChanger(engine::SceneObject* parent, Norra::Toolbox::GameEvent* onChange = nullptr) {
    engine::SceneObject* root = engine::MakeTemplate("Changer", [=](engine::SceneObject& o) {
        auto* changer = o.AddBehaviour<gameplay::ColorChanger>();
        changer->onChangeColor = onChange;
        changer->content = engine::SceneObject::Create("Content", &o);
        engine::SceneObject* top = engine::SceneObject::Create("Top", &o);
        engine::SceneObject::Create("EndPoint", top)->transform().SetLocalPosition({0, 0.3f, 0});
    }, parent);
    return root->GetBehaviour<gameplay::ColorChanger>();
}

inline gameplay::PlayerView* MakePlayerView(engine::SceneObject* ball) {
    auto* view = ball->AddBehaviour<gameplay::PlayerView>();
    view->PlayerColors = kFourColors;
    for (SingleColor c : kFourColors) view->colorTags.emplace_back(gameplay::NameOf(c));
    view->coloredSkins.resize(1);
    return view;
}

struct Designs {
    std::vector<std::vector<SingleColor>> opening;
    std::vector<std::vector<SingleColor>> main;
};

// Four-colour designs: three in the opening set, four in the main set.
inline Designs FourColorDesigns() {
    return {{kFourColors, kFourColors, kFourColors}, {kFourColors, kFourColors, kFourColors, kFourColors}};
}

// A spawner with its designs under a "Designs" object, a ball view and a start point at y = 0.
inline gameplay::ObstacleSpawn* MakeSpawner(const Designs& designs, int startObstacleLimit = 2,
                                            float betweenSpace = 1) {
    engine::BuildScope scope;
    engine::SceneObject* library = engine::SceneObject::Create("Designs");
    auto* field = engine::SceneObject::Create("Field")->AddBehaviour<gameplay::ObstacleSpawn>();
    field->playerView = MakePlayerView(engine::SceneObject::Create("Ball"));
    field->startPoint = engine::SceneObject::Create("StartPoint");
    field->betweenSpace = betweenSpace;
    field->startObstacleLimit = startObstacleLimit;
    for (size_t i = 0; i < designs.opening.size(); ++i)
        field->startObstacles.push_back(MakeObstacle(library, "Opening" + std::to_string(i), designs.opening[i]));
    for (size_t i = 0; i < designs.main.size(); ++i)
        field->obstacles.push_back(MakeObstacle(library, "Main" + std::to_string(i), designs.main[i]));
    field->colorChangers = {MakeChanger(library)};
    return field;
}

}  // namespace fieldkit
