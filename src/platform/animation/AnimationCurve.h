#pragma once
// A designer curve: keys of (time, value) joined by cubic Hermite pieces with the keys' in and out
// tangents. Outside its keys the curve holds the first or last value. A tangent that is not finite
// makes the piece a step (the left key's value holds until the next key).

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A curve from (t0, v0) to (t1, v1) that starts and ends with zero slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    // Adds a key, kept in time order (a key at the time of another replaces it).
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
