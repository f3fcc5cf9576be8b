#pragma once
// Inside the 2D physics: the engine system that places colliders in a Box2D broad phase each
// physics step, keeps the contacts of overlapping pairs and reports trigger entries.

#include <box2d/b2_broad_phase.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/NonOwning.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/Shapes.h"

namespace engine {

// A transform on the way from colliders up to the root, shared by every collider below it and
// brought up to date once per step.
struct ChainNode {
    NonOwning<const SceneObject*> object;
    NonOwning<ChainNode*> parent = nullptr;  // the node of the object's parent; null at a root
    int users = 0;                           // colliders on the object and nodes below it
    Vector3 position, euler, scale;
    Affine2D local;
    unsigned long long writes = ~0ull;   // the transform's stamp when last read
    bool read = false;
    unsigned long long seen = 0;         // the step it was last brought up to date in
    unsigned long long changed = 0;      // the step that last changed its values or its parent
    unsigned long long chainChanged = 0;  // the same for it and every node above it
    bool turned = false;                 // its last change turned it about z
    bool onlyTurned = false;             // ... and changed nothing else
    Affine2D world;
    unsigned long long worldAt = 0;  // the step `world` was made in
};

// A registered collider and where it was measured last.
struct ColliderEntry {
    NonOwning<Collider2D*> collider = nullptr;
    unsigned long long serial = 0;  // registration order: the order of reports
    size_t index = 0;
    int proxy = b2BroadPhase::e_nullProxy;
    bool outlineChanged = true;
    bool moved = false;  // measured anew in this step
    // Turning with its parent: its box holds it at every turn, and it is placed only when tested.
    bool orbit = false;
    bool placeStale = false;  // moved since it was last placed
    unsigned long long shapeChanged = 0;  // the step that last took in a new outline
    // Its attached body, as of step `bodyStep`.
    unsigned long long bodyStep = 0;
    NonOwning<const Rigidbody2D*> body = nullptr;
    NonOwning<ChainNode*> node = nullptr;  // of its object
    ColliderOutline outline;
    // World shape: pieces baked with the world matrix's scale and shear, placed by `placement`.
    float bakedScale[3] = {0, 0, 0};
    b2Transform placement;
    b2Vec2 center{0, 0};  // of the bounds in the last step that moved it
    b2CircleShape circle;
    std::vector<b2PolygonShape> pieces;
    std::vector<b2PolygonShape> unitPieces;  // of the outline as it is, for uniform scales
    std::vector<b2AABB> pieceBoxes;  // made when a pair is tested, again after each move
    bool boxesStale = true;
    b2Vec2 reachCenter{0, 0};  // a circle about the baked pieces, in their own space
    float reach = 0;
    Vector2 outlineCenter{};  // a circle about the outline, in its object's space
    float outlineReach = 0;
    std::vector<int> contacts;
};

class PhysicsWorld2D final : public EngineSystem {
public:
    static constexpr int kLayers = 32;
    static PhysicsWorld2D& Current() { return World::Current().GetSystem<PhysicsWorld2D>(); }

    // Whether colliders on layers `a` and `b` meet (both ways); for pairs that begin afterwards.
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const { return (meets_[a] >> b & 1u) != 0; }

    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    bool Touching(const ColliderEntry& a, const ColliderEntry& b) const;

    PhysicsWorld2D() { std::fill(std::begin(meets_), std::end(meets_), ~0u); }
    void PhysicsStep(float fixedDeltaTime) override;

    // Called by the broad phase for pairs whose enlarged boxes have begun to overlap.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB);

private:
    struct Contact {
        NonOwning<ColliderEntry*> a = nullptr;  // the earlier registered
        NonOwning<ColliderEntry*> b = nullptr;
        bool touching = false;
        bool fresh = true;
        unsigned long long tested = 0;  // the step of the last overlap test
    };
    struct Entering {  // a pair that began to overlap in this step
        Ref<Collider2D> a, b;
    };

    void MoveBodies();
    void Measure(ColliderEntry& e);
    void TakeOutline(ColliderEntry& e);
    // Puts the collider's box in the tree; `travels`: the box moves on, as a moving object's does.
    void Fit(ColliderEntry& e, const b2AABB& box, bool travels);
    b2AABB OrbitBounds(const ColliderEntry& e);
    void EnsurePlaced(ColliderEntry& e);
    void Place(ColliderEntry& e, const Affine2D& world);
    void UpdateContacts();
    void DestroyContact(int id);
    void Report();
    ChainNode* Acquire(const SceneObject* object);
    void Release(ChainNode* node);
    // Brings a node and those above it up to date with their objects, once per step.
    void Refresh(ChainNode& node);
    const Affine2D& WorldOf(ChainNode& node);
    const Rigidbody2D* BodyOf(ColliderEntry& e);
    static bool SameRelativePlace(const Contact& c);
    static b2AABB Bounds(const ColliderEntry& e);
    bool Overlap(ColliderEntry& a, ColliderEntry& b);
    static void PlacePieceBoxes(ColliderEntry& e);

    b2BroadPhase broadPhase_;
    std::vector<std::unique_ptr<ColliderEntry>> entries_;
    std::unordered_map<const SceneObject*, std::unique_ptr<ChainNode>> nodes_;
    unsigned long long nextSerial_ = 0;
    unsigned long long step_ = 0;  // counts the steps from 1
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Contact> contacts_;  // a null `a` marks a free slot
    std::vector<int> freeContacts_;
    std::vector<Entering> entered_;
    uint32_t meets_[kLayers];
};

}  // namespace engine
