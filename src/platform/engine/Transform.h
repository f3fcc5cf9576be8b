#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world getters and
// setters. The engine is 2D: world points use the z rotation and the x/y scale; rotations about
// x and y show as the foreshortening of an orthographic view (scale by their cosine).

#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"

namespace engine {

class SceneObject;

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a*x + c*y + tx; y' = b*x + d*y + ty
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2D Inverse() const;
};

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner), changes_(NextStamp()) {}

    SceneObject* Owner() const { return owner_; }
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
    }
    Vector3 Position() const;
    void SetPosition(Vector3 p);

    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) {
        localEuler_ = e;
        Changed();
    }
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 e);

    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }
    Vector3 LossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 Up() const { return TransformDirection({0, 1, 0}).Normalized(); }
    Vector3 Right() const { return TransformDirection({1, 0, 0}).Normalized(); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 euler) {
        localEuler_ += euler;
        Changed();
    }

    Affine2D LocalMatrix() const;
    Affine2D WorldMatrix() const;
    // A stamp of the local position, rotation and scale, new at each write and unique among
    // all transforms: an equal stamp means the same transform with the same values.
    unsigned long long Changes() const { return changes_; }

private:
    Affine2D MakeLocalMatrix() const;
    void Changed() { changes_ = NextStamp(); }
    static unsigned long long NextStamp();

    NonOwning<SceneObject*> owner_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    unsigned long long changes_;
    mutable unsigned long long matrixAt_ = ~0ull;  // the count `matrix_` was made at
    mutable Affine2D matrix_;
};

}  // namespace engine
