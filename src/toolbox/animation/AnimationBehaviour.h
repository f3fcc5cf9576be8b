#pragma once
// A self-contained effect of items flying on their own overlay canvas, run as an operation:
// Begin plays it, and the operation completes when the effect has ended and its items are gone.
// Copies of an item template appear at a start point (scattered within spawnRadius, or laid out
// in a grid for group data), travel along a straight or curved path to an end point while
// fading, scaling and turning, with optional effects and responses at the start, on each arrival
// and at the end.
//
//   startDelay | items start interval apart, each flying `duration` | endDelay | cleaned up
//
// Play during a play starts again; Stop cleans up without completing.

#include <random>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Response.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "toolbox/animation/AnimationCanvas.h"
#include "toolbox/animation/AnimationObjectBase.h"
#include "toolbox/operations/BaseOperationBehaviour.h"
#include "toolbox/ui/FlexibleGridLayout.h"

namespace Norra::Toolbox {

enum class PointType { Transform = 0, Vector3 = 1 };
enum class PathType { Linear = 0, BezierAngle = 1, BezierControl = 2 };
enum class FadeType { NoFade = 0, FadeIn = 1, FadeOut = 2, FadeInOut = 3 };
enum class ScaleType { NoScale = 0, ScaleIn = 1, ScaleOut = 2, ScaleInOut = 3, CustomValue = 4 };

struct AnimationData {
    // Templates (inactive objects made by a prefab function): the item carries an
    // AnimationObjectBase, the canvas an AnimationCanvas.
    engine::Ref<engine::SceneObject> itemTemplate;
    engine::Ref<engine::SceneObject> canvasTemplate;
    bool isMove = true;
    PointType fromPointType = PointType::Transform;
    engine::Ref<engine::SceneObject> fromTransform;
    engine::Vector3 fromPosition;
    engine::Vector3 fromOffset;
    engine::Space fromSpace = engine::Space::World;
    PointType toPointType = PointType::Transform;
    engine::Ref<engine::SceneObject> toTransform;
    engine::Vector3 toPosition;
    engine::Vector3 toOffset;
    engine::Space toSpace = engine::Space::World;
    PathType pathType = PathType::Linear;
    float angle = 0;
    engine::Ref<engine::SceneObject> controlPoint;
    bool isRotate = false;
    engine::Vector3 startRotation;
    engine::Vector3 endRotation;
    float startDelay = 0;
    float duration = 1;
    float endDelay = 0;
    float particleDestroyDelay = 0;
    float spawnRadius = 0;
    FlexibleGridLayout::Constraint constraint = FlexibleGridLayout::Constraint::Flexible;
    const AnimationGroupData* groupData = nullptr;
    int instanceCount = 1;
    float interval = 0;
    bool hideQueuedInstances = false;
    bool overrideSorting = false;
    int sortingOrder = 0;
    FadeType fade = FadeType::NoFade;
    ScaleType scale = ScaleType::NoScale;
    float scaleStartValue = 1;
    float scaleEndValue = 1;
    tween::Ease ease = tween::kDefaultEase;
    bool isBackgroundVisible = false;
    FadeType backgroundFade = FadeType::NoFade;
    float backgroundVisibleValue = 0.5f;
    engine::Ref<engine::SceneObject> spawnParticle;  // templates carrying a ParticleHandler
    engine::Ref<engine::SceneObject> arriveParticle;
    bool isOnBeginEnabled = false;
    bool isOnCompleteEnabled = false;
    bool isOnArriveEnabled = false;
};

class AnimationBehaviour : public BaseOperationBehaviour {
public:
    AnimationData data;
    engine::Response<> onAnimationBegin;
    engine::Response<> onAnimationComplete;
    engine::Response<> onInstanceArrive;

    void Init() override {}
    void Begin() override;
    void Play();
    void Stop();
    void OnDestroy() override;

    // The waypoints of a path from `from` to `to` (the last one is `to`).
    static std::vector<engine::Vector3> Waypoints(PathType type, engine::Vector3 from, engine::Vector3 to, float angle,
                                                  engine::Vector3 controlPoint);
    bool IsPlaying() const { return _mainSequence.IsActive(); }
    const std::vector<engine::Ref<engine::SceneObject>>& Instances() const { return _objInstances; }
    engine::SceneObject* CanvasInstance() const { return _canvasInstance.Get(); }
    // The start and end points of the current play.
    engine::Vector3 From() const { return from_; }
    engine::Vector3 To() const { return to_; }

private:
    // Why the effect cannot play, or null.
    const char* Problem() const;
    engine::Vector3 PointOf(PointType type, const engine::Ref<engine::SceneObject>& transform, engine::Vector3 position,
                            engine::Vector3 offset) const;
    void CreateItem(int index, float startTime, engine::Vector3 position, engine::Vector3 offset);
    void ItemStarted(const engine::Ref<engine::SceneObject>& item);
    void ItemArrived();
    void AddItemTweens(AnimationObjectBase* item, float startTime);
    void FadeBackground();
    engine::SceneObject* PlaceEffect(const engine::Ref<engine::SceneObject>& effect, engine::Vector3 at, bool local);
    // Destroys the items now, the canvas and the effects after `effectDelay` seconds.
    void CleanUp(float effectDelay);
    void KillSequences();

    std::vector<engine::Ref<engine::SceneObject>> _objInstances;
    engine::Ref<engine::SceneObject> _canvasInstance;
    engine::Ref<engine::SceneObject> _spawnParticleInstance;
    engine::Ref<engine::SceneObject> _arriveParticleInstance;
    tween::Sequence _mainSequence, _animSequence, _startSequence, _endSequence;
    std::vector<engine::Vector3> _path;
    AnimationCanvas* canvas_ = nullptr;
    engine::Vector3 from_, to_;
    std::minstd_rand random_{20260101u};
};

}  // namespace Norra::Toolbox
