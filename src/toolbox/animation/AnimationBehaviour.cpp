/*
 * Flies copies of an item template from one point to another on a temporary canvas, with optional
 * fade, scale, turn and particle effects. Play clears the previous run, checks the settings,
 * resolves the end points and path, then creates the canvas and the items. Each item inserts its
 * tweens into _animSequence, which _mainSequence plays between the start and end delays. When that
 * ends, the copies are removed and the operation completes. The scene copies and sequences are
 * members, so Stop can end a run at any moment.
 */
#include "toolbox/animation/AnimationBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/ui/Layout.h"

namespace Norra::Toolbox {

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {
constexpr int kPathResolution = 10;

void PlayEffect(const Ref<SceneObject>& effect) {
    // Effects are optional; an unset one is skipped.
    if (!effect) return;
    if (auto* handler = effect->GetBehaviour<ParticleHandler>()) handler->Play();
}
}  // namespace

// Returns the points after the start, which is not in the list because the item already stands
// there. BezierAngle puts one point at half the distance from the start, turned by the angle: from
// (0, 0) to (10, 0), 90 degrees gives (0, 5), while 0 degrees gives the midpoint (5, 0).
std::vector<Vector3> AnimationBehaviour::Waypoints(PathType type, Vector3 from, Vector3 to, float angle, Vector3 control) {
    switch (type) {
        case PathType::Linear:
            return {to};
        case PathType::BezierControl:
            return {control, to};
        case PathType::BezierAngle: {
            // acos yields only 0 to 180 degrees and cannot tell up from down; this sign restores
            // it. A target straight below has b = 90 and needs -90.
            const float s = from.y < to.y ? 1.f : -1.f;
            const Vector3 d = to - from;
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Equal points would divide by zero, so they use 0. The clamp stops a rounding error
            // just past 1 from making acos return NaN.
            const float b = length > 0 ? std::acos(engine::Mathf::Clamp(d.x / length, -1.f, 1.f)) * engine::Mathf::Rad2Deg : 0;
            const float theta = (s * b + angle) * engine::Mathf::Deg2Rad;
            const float h = length / 2;
            return {from + Vector3{h * std::cos(theta), h * std::sin(theta), 0}, to};
        }
    }
    return {to};
}

void AnimationBehaviour::Begin() {
    BaseOperationBehaviour::Begin();
    Play();
}

// Returns the first setting that prevents playing, or null. Play depends on it: PointOf and the
// creation code use these references without testing them again.
const char* AnimationBehaviour::Problem() const {
    if (!data.itemTemplate) return "the item template is not set";
    if (!data.itemTemplate->GetBehaviour<AnimationObjectBase>()) return "the item template has no AnimationObjectBase";
    if (!data.canvasTemplate) return "the canvas template is not set";
    if (!data.canvasTemplate->GetBehaviour<AnimationCanvas>()) return "the canvas template has no AnimationCanvas";
    if (data.fromPointType == PointType::Transform && !data.fromTransform) return "fromTransform is not set";
    if (data.toPointType == PointType::Transform && !data.toTransform) return "toTransform is not set";
    if (data.pathType == PathType::BezierControl && !data.controlPoint) return "controlPoint is not set";
    return nullptr;
}

// The offset applies only to a point taken from an object; a fixed position is returned as it is.
Vector3 AnimationBehaviour::PointOf(PointType type, const Ref<SceneObject>& object, Vector3 position, Vector3 offset) const {
    if (type == PointType::Vector3) return position;
    return object->transform().Position() + offset;
}

void AnimationBehaviour::Play() {
    // Runs before the checks, so a replay that fails them still removes the copies of the previous
    // run.
    Stop();
    if (const char* problem = Problem()) {
        engine::Log::Error("[AnimationBehaviour] " + Name() + ": " + problem + "; nothing to play");
        Complete();
        return;
    }
    from_ = PointOf(data.fromPointType, data.fromTransform, data.fromPosition, data.fromOffset);
    to_ = PointOf(data.toPointType, data.toTransform, data.toPosition, data.toOffset);
    _path = Waypoints(data.pathType, from_, to_, data.angle,
                      data.controlPoint ? data.controlPoint->transform().Position() : Vector3{});

    _canvasInstance = engine::Instantiate(data.canvasTemplate.Get(), nullptr);
    canvas_ = _canvasInstance->GetBehaviour<AnimationCanvas>();
    // A canvas without its own safe area uses its whole rectangle; the items and effects are
    // created under it.
    if (!canvas_->safeArea) canvas_->safeArea = ui::RectTransform::Of(_canvasInstance.Get());
    if (GraphicAnimationObject* background = canvas_->background.Get()) {
        // This alpha lasts only with NoFade; the other modes set their own starting alpha in
        // FadeBackground.
        if (data.isBackgroundVisible) background->SetAlpha(data.backgroundVisibleValue);
        else background->Hide();
        FadeBackground();
    }
    if (data.overrideSorting) canvas_->SetSortingOrder(data.sortingOrder);

    _animSequence = tween::Sequence::Create();
    if (data.groupData) {
        // Keeps the background from taking a cell in the grid.
        if (canvas_->background) canvas_->background->Owner()->AddBehaviour<ui::LayoutElement>()->ignoreLayout = true;
        auto* layout = canvas_->safeArea->Owner()->AddBehaviour<FlexibleGridLayout>();
        layout->childAlignment = ui::TextAnchor::MiddleCenter;
        layout->constraintsCount = data.groupData->GroupCount();
        layout->constraints = data.constraint;
        for (int i = 0; i < data.groupData->GroupCount(); ++i)
            CreateItem(i, data.interval * static_cast<float>(i), from_, {});
        // The grid is needed for one placement only. It is rebuilt now, then switched off before
        // being destroyed, so it cannot pull the items back while their tweens move them.
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(canvas_->safeArea.Get());
        layout->SetEnabled(false);
        engine::Destroy(layout);
    } else {
        const int count = std::max(0, data.instanceCount);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        for (int i = 0; i < count; ++i) {
            Vector3 offset;
            // A single item starts exactly on the point; only two or more are scattered.
            if (count >= 2) {
                // The square root spreads the items evenly over the disc: a draw of 0.25 gives
                // half the radius, so a quarter of them fall in the inner quarter of the area.
                // Without it they would crowd the centre.
                const float r = std::sqrt(unit(random_)) * data.spawnRadius, a = unit(random_) * 2 * engine::Mathf::PI;
                offset = {r * std::cos(a), r * std::sin(a), 0};
            }
            CreateItem(i, data.interval * static_cast<float>(i), from_, offset);
        }
    }
    // Hidden after the layout, which places only active children.
    if (data.hideQueuedInstances)
        for (const Ref<SceneObject>& item : _objInstances)
            if (item) item->SetActive(false);

    // Only a fixed point given in Self space is local; a point read from an object is already a
    // world position.
    if (data.spawnParticle)
        _spawnParticleInstance = PlaceEffect(data.spawnParticle, from_,
                                             data.fromPointType == PointType::Vector3 && data.fromSpace == engine::Space::Self);
    if (data.arriveParticle)
        _arriveParticleInstance = PlaceEffect(data.arriveParticle, to_,
                                              data.toPointType == PointType::Vector3 && data.toSpace == engine::Space::Self);

    // These events belong to the inner sequence, so they leave out the delays. With a start delay
    // of 1, three items 0.2 apart, a duration of 0.5 and an end delay of 1, begin fires at 1 s,
    // complete at 1.9 s, and the clean-up follows at 2.9 s.
    if (data.isOnBeginEnabled) _animSequence.OnStart([this] { onAnimationBegin.Invoke(); });
    if (data.isOnCompleteEnabled) _animSequence.OnComplete([this] { onAnimationComplete.Invoke(); });
    _startSequence = tween::Sequence::Create();
    _startSequence.AppendInterval(std::max(0.f, data.startDelay));
    _endSequence = tween::Sequence::Create();
    _endSequence.AppendInterval(std::max(0.f, data.endDelay));
    _mainSequence = tween::Sequence::Create();
    _mainSequence.Append(_startSequence).Append(_animSequence).Append(_endSequence);
    _mainSequence.SetTarget(static_cast<const engine::Object*>(this));
    _mainSequence.OnComplete([this] {
        // Cleans up before completing; if Complete led to a new Play, a later clean-up would
        // remove the new run's copies.
        CleanUp(std::max(0.f, data.particleDestroyDelay));
        Complete();
    });
}

// Builds one copy and schedules it at startTime within _animSequence. Start and end choose local
// or world space separately, each by its own point type and space.
void AnimationBehaviour::CreateItem(int index, float startTime, Vector3 position, Vector3 offset) {
    SceneObject* item = engine::Instantiate(data.itemTemplate.Get(), canvas_->safeArea->Owner());
    item->SetName(item->Name() + " " + std::to_string(index));
    // The callbacks hold this reference, not the raw pointer, so they can test whether the item
    // still exists.
    const Ref<SceneObject> ref(item);
    const float duration = std::max(0.f, data.duration);
    if (data.isMove) {
        const bool localStart = data.fromPointType == PointType::Vector3 && data.fromSpace == engine::Space::Self;
        if (localStart) item->transform().SetLocalPosition(position + offset);
        else item->transform().SetPosition(position + offset);
        const bool localPath = data.toPointType == PointType::Vector3 && data.toSpace == engine::Space::Self;
        tween::Tween path = localPath ? tween::Tween::LocalPath(item->transform(), _path, duration, tween::PathType::CatmullRom, kPathResolution)
                                      : tween::Tween::Path(item->transform(), _path, duration, tween::PathType::CatmullRom, kPathResolution);
        path.SetEase(data.ease).OnStart([this, ref] { ItemStarted(ref); }).OnComplete([this] { ItemArrived(); });
        _animSequence.Insert(startTime, path);
    } else {
        // Without a path tween to carry them, two callbacks mark the start and the arrival, so
        // arrival events keep the same timing.
        _animSequence.InsertCallback(startTime, [this, ref] { ItemStarted(ref); });
        _animSequence.InsertCallback(startTime + duration, [this] { ItemArrived(); });
    }
    AddItemTweens(item->GetBehaviour<AnimationObjectBase>(), startTime);
    _objInstances.push_back(ref);
}

void AnimationBehaviour::ItemStarted(const Ref<SceneObject>& item) {
    if (data.fade != FadeType::NoFade && data.fade != FadeType::FadeOut) return;
    if (item) item->SetActive(true);
    PlayEffect(_spawnParticleInstance);
}

void AnimationBehaviour::ItemArrived() {
    if (data.isOnArriveEnabled) onInstanceArrive.Invoke();
    PlayEffect(_arriveParticleInstance);
}

// The item's fade, scale and turn, each over the flight and on the item's start time.
void AnimationBehaviour::AddItemTweens(AnimationObjectBase* item, float startTime) {
    const float d = std::max(0.f, data.duration);
    // Inserts at the item's start time, but the Hide, ScaleMin and similar calls below run at
    // once, so a queued item already waits in its starting state.
    auto add = [&](tween::Tween t) { _animSequence.Insert(startTime, t.SetEase(data.ease)); };
    switch (data.fade) {
        case FadeType::NoFade: break;
        case FadeType::FadeIn: item->Hide(); add(item->Fade(1, d)); break;
        case FadeType::FadeOut: item->Show(); add(item->Fade(0, d)); break;
        // Two half-length loops fill the whole duration: with d = 1 the alpha rises for 0.5 s and
        // falls back for 0.5 s.
        case FadeType::FadeInOut: item->Hide(); add(item->Fade(1, d / 2).SetLoops(2, tween::LoopType::Yoyo)); break;
    }
    switch (data.scale) {
        case ScaleType::NoScale: break;
        case ScaleType::ScaleIn: item->ScaleMin(); add(item->Scale(1.f, d)); break;
        case ScaleType::ScaleOut: item->ScaleMax(); add(item->Scale(0.f, d)); break;
        case ScaleType::ScaleInOut: item->ScaleMin(); add(item->Scale(1.f, d / 2).SetLoops(2, tween::LoopType::Yoyo)); break;
        case ScaleType::CustomValue: item->Scale(data.scaleStartValue); add(item->Scale(data.scaleEndValue, d)); break;
    }
    if (data.isRotate) {
        item->transform().SetEulerAngles(data.startRotation);
        add(tween::Tween::Rotate(item->transform(), data.endRotation, d, tween::RotateMode::Fast));
    }
}

// These fades are not inserted into the sequences, so they begin during Play and do not wait for
// the start delay.
void AnimationBehaviour::FadeBackground() {
    GraphicAnimationObject* background = canvas_->background.Get();
    const float d = std::max(0.f, data.duration), visible = data.backgroundVisibleValue;
    switch (data.backgroundFade) {
        case FadeType::NoFade: break;
        case FadeType::FadeIn: background->Hide(); background->Fade(visible, d); break;
        case FadeType::FadeOut: background->SetAlpha(visible); background->Fade(0, d); break;
        case FadeType::FadeInOut: background->Hide(); background->Fade(visible, d / 2).SetLoops(2, tween::LoopType::Yoyo); break;
    }
}

SceneObject* AnimationBehaviour::PlaceEffect(const Ref<SceneObject>& effect, Vector3 at, bool local) {
    SceneObject* copy = engine::Instantiate(effect.Get(), canvas_->safeArea->Owner());
    if (local) copy->transform().SetLocalPosition(at);
    else copy->transform().SetPosition(at);
    return copy;
}

void AnimationBehaviour::KillSequences() {
    // The other three sequences are nested in this one, so killing it is enough; their handles are
    // only reset.
    _mainSequence.Kill();
    _mainSequence = {};
    _animSequence = _startSequence = _endSequence = {};
}

// Items go at once; effectDelay holds back the effects and the canvas together, because the
// effects are children of the canvas and would vanish with it.
void AnimationBehaviour::CleanUp(float effectDelay) {
    for (const Ref<SceneObject>& item : _objInstances)
        if (item) engine::Destroy(item.Get());
    _objInstances.clear();
    // The references are cleared even when the destruction is delayed, so the next run starts with
    // none of the old objects.
    for (Ref<SceneObject>* o : {&_spawnParticleInstance, &_arriveParticleInstance, &_canvasInstance}) {
        if (*o) engine::Destroy(o->Get(), effectDelay);
        *o = nullptr;
    }
    canvas_ = nullptr;
}

void AnimationBehaviour::Stop() {
    // The tweens must end before the objects they move are destroyed.
    KillSequences();
    CleanUp(0);
}

// The sequence callbacks capture this object, so they must not outlive it.
void AnimationBehaviour::OnDestroy() { Stop(); }

}  // namespace Norra::Toolbox
