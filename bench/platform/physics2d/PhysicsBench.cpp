#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/Rigidbody2D.h"

using namespace engine;

namespace {
// A trigger ball moved by its body.
Rigidbody2D* Ball() {
    auto* ball = SceneObject::Create("ball");
    auto* circle = ball->AddBehaviour<CircleCollider2D>();
    circle->SetIsTrigger(true);
    circle->SetRadius(0.25f);
    return ball->AddBehaviour<Rigidbody2D>();
}

// Adds the ball, then per iteration runs `move` (which moves the scene and says where the ball
// goes), moves the ball there and steps the physics.
template <class Move>
void StepWithBall(benchmark::State& state, Move move) {
    Rigidbody2D* body = Ball();
    PhysicsWorld2D& physics = World::Current().GetSystem<PhysicsWorld2D>();
    physics.PhysicsStep(0.02f);
    long long step = 0;
    for (auto _ : state) {
        body->MovePosition(move(++step));
        physics.PhysicsStep(0.02f);
    }
}
}  // namespace

// One physics step: a trigger circle climbing through a field of 500 trigger octagons
// (20 columns, 25 rows, one unit apart), 100 of which sway sideways every step.
static void BM_PhysicsStep(benchmark::State& state) {
    HeadlessRunner run;
    std::vector<Vector2> octagon;
    for (int i = 0; i < 8; ++i) octagon.push_back({0.3f * std::cos(i * 0.785398f), 0.3f * std::sin(i * 0.785398f)});
    std::vector<Transform*> swaying;
    for (int i = 0; i < 500; ++i) {
        auto* o = SceneObject::Create("segment");
        o->transform().SetLocalPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
        auto* c = o->AddBehaviour<PolygonCollider2D>();
        c->SetIsTrigger(true);
        c->SetPoints(octagon);
        if (i % 5 == 0) swaying.push_back(&o->transform());
    }
    StepWithBall(state, [&](long long step) {
        for (size_t i = 0; i < swaying.size(); ++i) {
            Vector3 p = swaying[i]->LocalPosition();
            p.x = std::round(p.x) + 0.2f * std::sin(step * 0.1f + static_cast<float>(i));
            swaying[i]->SetLocalPosition(p);
        }
        return Vector2{5.f, std::fmod(step * 0.1f, 25.f)};
    });
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// One physics step of a climb through turning rings: 12 rings of four quarter-arc triggers
// (polygons of 18 corners), each ring turning on its hub every step, and a trigger ball moving up
// through them.
static void BM_TurningRings(benchmark::State& state) {
    HeadlessRunner run;
    std::vector<Vector2> arc;
    for (int i = 0; i <= 8; ++i) arc.push_back({1.8f * std::cos(i * 0.19635f), 1.8f * std::sin(i * 0.19635f)});
    for (int i = 8; i >= 0; --i) arc.push_back({1.5f * std::cos(i * 0.19635f), 1.5f * std::sin(i * 0.19635f)});
    std::vector<Transform*> hubs;
    for (int r = 0; r < 12; ++r) {
        auto* hub = SceneObject::Create("hub");
        hub->transform().SetLocalPosition({0, 6.f * r, 0});
        for (int q = 0; q < 4; ++q) {
            auto* segment = SceneObject::Create("segment", hub);
            segment->transform().SetLocalEulerAngles({0, 0, 90.f * q});
            auto* c = segment->AddBehaviour<PolygonCollider2D>();
            c->SetIsTrigger(true);
            c->SetPoints(arc);
        }
        hubs.push_back(&hub->transform());
    }
    StepWithBall(state, [&](long long step) {
        for (size_t i = 0; i < hubs.size(); ++i) hubs[i]->Rotate({0, 0, i % 2 ? 1.5f : -1.5f});
        return Vector2{0.f, std::fmod(step * 0.05f, 72.f)};
    });
}
BENCHMARK(BM_TurningRings)->Unit(benchmark::kMicrosecond);
