#pragma once
// The bot's judgement. It keeps, for every segment near the ball, the stretch of the ball's path
// that the segment can sweep: what it was seen to cover, widened by where its motion carries it
// (a turn about a fixed point sweeps a ring, a sideways slide a band). Between those stretches lie
// the safe zones, where the ball can hover. The pilot hovers in a zone and climbs to the next one
// when a run of leaps there stays clear of every segment of another colour and of the kill zone,
// seeing the segments' motion carried on from the last look. It weighs its plans every few steps
// while the one it took stays clear, and keeps to that plan in between.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/bot/Hazards.h"
#include "gameplay/ball/PlayerMove.h"
#include "gameplay/ball/PlayerView.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "gameplay/score/CameraFollow.h"
#include "platform/engine/NonOwning.h"

namespace app::bot {

struct Interval {
    float lo, hi;
};

class Pilot {
public:
    struct Ball {
        NonOwning<gameplay::PlayerMove*> move;
        NonOwning<gameplay::PlayerView*> view;
        NonOwning<gameplay::CameraFollow*> camera;
        float radius;        // of its collider
        float killZoneTop;   // above the camera
    };

    // Forgets the field (a new run).
    void Reset();
    // Whether to tap in this frame.
    bool ShouldTap(const Ball& ball, gameplay::ObstacleSpawn& field);

private:
    struct Tracked {
        engine::Ref<engine::Collider2D> collider;
        int color = 0;
        HazardShape shape;
        engine::Vector2 lastCenter;     // of its bounds, in the world, when last seen
        engine::Affine2D lastToLocal;   // world to its space then
        long long lastFrame = -1;
        long long sweptFrame = -1;
        bool sweptMoving = false;    // whether its motion was known then
        float itemY = 0;             // where its item stood when `swept` was gathered
        std::vector<Interval> swept;  // heights of the ball's centre it can reach, from itemY
    };
    struct Live {
        NonOwning<const Tracked*> tracked;
        Interval band;  // the heights it can reach
        // World to shape space at the checked steps ahead (every other one), worked out as far
        // as a plan looks.
        struct Ahead {
            engine::Affine2D toLocal;
            float scale;  // of lengths, into shape space
            static Ahead Of(const engine::Affine2D& toLocal);
        };
        std::vector<Ahead> toLocal;
        engine::Affine2D twoStepsBack;  // its motion over two steps, undone
        // At the start of step `step` (1 is the next).
        const Ahead& ToLocal(int step) {
            const size_t index = static_cast<size_t>(step) / 2 - 1;  // steps 2, 4, 6, ... are checked
            if (index >= toLocal.size()) LookAhead(index);
            return toLocal[index];
        }
        void LookAhead(size_t index);
    };
    // A motion seen over some frames, as one step and two steps of it undone.
    struct StepMotion {
        engine::Affine2D motion;
        float share;
        engine::Affine2D one, two;
    };
    const StepMotion& StepMotionOf(const engine::Affine2D& motion, float share);
    struct Changer {
        float y, reach;
        int color;
    };
    // Taps: the first at `firstTap` (0: none); then, below `climbTo`, whenever the speed has
    // fallen to `climbTapSpeed`; from there on, whenever the ball falls to `hoverAt`.
    struct Plan {
        int firstTap;
        float climbTo;
        float climbTapSpeed;
        float hoverAt;
        int horizon;
    };

    struct Where {
        NonOwning<const Interval*> here;
        NonOwning<const Interval*> below;
        Interval above;
    };
    // `now` is the step the tap acts on.
    bool Judge(const Ball& ball, gameplay::ObstacleSpawn& field, int now);
    static Where Locate(const std::vector<Interval>& zones, float y);
    void See(const Ball& ball, gameplay::ObstacleSpawn& field);
    void Sweep(Tracked& hazard, const engine::Affine2D& world, const engine::Affine2D& motion, float itemY,
               float pathX, float reach) const;
    struct Item {
        NonOwning<gameplay::ColorChanger*> changer = nullptr;
        std::vector<Tracked*> hazards;
    };
    const Item& ItemOf(engine::SceneObject* item, const gameplay::PlayerView& view);
    // An object's world matrix, its parents' taken once a frame.
    engine::Affine2D WorldOf(const engine::SceneObject& object);
    std::vector<Interval> Zones(float floor) const;
    float HoverAt(Interval zone) const;
    Plan Climb(int firstTap, Interval to, float tapSpeed) const;
    int FirstHit(const Ball& ball, const Plan& plan);
    // Where a plan has taken the ball.
    struct Path {
        float y, speed;
        float top, cameraY;  // of the camera's follow
        int color;
        float highest;  // since the start
        bool arrived;
    };
    static Path Start(const Ball& ball);
    // One step of the ball's path, with a tap at its start or not.
    void StepPath(const Ball& ball, Path& path, bool tap, float climbTo) const;
    // Whether the plan taps at the start of `step`, the ball's path being at `path`.
    static bool Taps(const Plan& plan, int step, const Path& path);
    int Follow(const Ball& ball, const Plan& plan, Path path, int firstStep, std::vector<Path>* record);

    std::unordered_map<const engine::SceneObject*, Item> items_;
    std::vector<std::pair<const engine::SceneObject*, engine::Affine2D>> parentWorlds_;
    std::vector<std::unique_ptr<Tracked>> tracked_;
    std::vector<Live> live_;  // the first liveCount_ are in sight; the rest keep their storage
    size_t liveCount_ = 0;
    std::vector<Changer> changers_;
    std::vector<StepMotion> stepMotions_;  // of this look
    std::vector<Interval> danger_;
    float leapHeight_ = 0;
    float fixedStep_ = 0;  // seconds of one physics step
    // The plan taken at the last judgement, its steps counted from that judgement's frame.
    std::optional<Plan> committed_;
    int committedAt_ = 0;        // the step its judgement's tap acted on
    int stepsSinceJudged_ = 0;   // physics steps run since then
    float highest_ = 0;          // the ball's highest point since then
    Interval target_{};          // the zone it would climb to
    long long lastCall_ = -1;    // the frame of the last call
    int lastSteps_ = 0;          // physics steps of that frame before its tap was read
    // The ball's path with no tap, in this frame.
    long long fallFrame_ = -1;
    std::vector<Path> fall_;
    int fallHit_ = 0;
};

}  // namespace app::bot
