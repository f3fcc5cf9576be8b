#include "platform/physics2d/PhysicsWorld2D.h"

#include <box2d/b2_collision.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"

namespace engine {

namespace {
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.f, std::fabs(a), std::fabs(b)}); }

b2AABB CircleBox(const b2CircleShape& c) {
    b2AABB box;
    box.lowerBound.Set(c.m_p.x - c.m_radius, c.m_p.y - c.m_radius);
    box.upperBound.Set(c.m_p.x + c.m_radius, c.m_p.y + c.m_radius);
    return box;
}
}  // namespace

// ---- registration ----

void PhysicsWorld2D::AddCollider(Collider2D& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->serial = nextSerial_++;
    entry->index = entries_.size();
    entry->node = Acquire(collider.Owner());
    collider.world_ = this;
    collider.entry_ = entry.get();
    entries_.push_back(std::move(entry));
}

void PhysicsWorld2D::RemoveCollider(Collider2D& collider) {
    ColliderEntry* e = collider.entry_;
    while (!e->contacts.empty()) DestroyContact(e->contacts.back());
    if (e->proxy != b2BroadPhase::e_nullProxy) broadPhase_.DestroyProxy(e->proxy);
    Release(e->node);
    const size_t index = e->index;
    std::swap(entries_[index], entries_.back());
    entries_[index]->index = index;
    entries_.pop_back();
    collider.world_ = nullptr;
    collider.entry_ = nullptr;
}

void PhysicsWorld2D::AddBody(Rigidbody2D& body) {
    body.world_ = this;
    body.index_ = bodies_.size();
    bodies_.push_back(&body);
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& body) {
    bodies_[body.index_] = bodies_.back();
    bodies_[body.index_]->index_ = body.index_;
    bodies_.pop_back();
    body.world_ = nullptr;
    body.moving_ = false;
}

void PhysicsWorld2D::SetLayersMeet(int a, int b, bool meet) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    meets_[a] = meet ? meets_[a] | bitB : meets_[a] & ~bitB;
    meets_[b] = meet ? meets_[b] | bitA : meets_[b] & ~bitA;
}

// ---- the step ----

void PhysicsWorld2D::PhysicsStep(float) {
    ++step_;
    MoveBodies();
    for (auto& e : entries_) Measure(*e);
    broadPhase_.UpdatePairs(this);
    UpdateContacts();
    Report();
}

void PhysicsWorld2D::MoveBodies() {
    for (Rigidbody2D* body : bodies_) {
        if (!body->moving_) continue;
        Transform& t = body->transform();
        t.SetPosition({body->target_.x, body->target_.y, t.Position().z});
        body->moving_ = false;
    }
}

void PhysicsWorld2D::Measure(ColliderEntry& e) {
    e.moved = false;
    ChainNode& node = *e.node;
    Refresh(node);
    if (node.chainChanged != step_ && !e.outlineChanged) return;
    e.moved = true;
    ChainNode* parent = node.parent;
    if (!e.outlineChanged && node.changed != step_ && parent && parent->changed == step_ && parent->turned) {
        // A turn of the parent alone leaves its box as it is.
        const bool aboveChanged = parent->parent && parent->parent->chainChanged == step_;
        if (!e.orbit || !parent->onlyTurned || aboveChanged) Fit(e, OrbitBounds(e), false);
        e.orbit = true;
        e.placeStale = true;
        return;
    }
    if (e.outlineChanged) TakeOutline(e);
    Place(e, WorldOf(node));
    e.outlineChanged = false;
    e.orbit = false;
    e.placeStale = false;
    Fit(e, Bounds(e), true);
}

void PhysicsWorld2D::TakeOutline(ColliderEntry& e) {
    e.outline = {};
    e.collider->Outline(e.outline);
    e.shapeChanged = step_;
    if (e.outline.circle) {
        e.outlineCenter = e.outline.center;
        e.outlineReach = e.outline.radius;
        return;
    }
    Vector2 lo{b2_maxFloat, b2_maxFloat}, hi{-b2_maxFloat, -b2_maxFloat};
    for (const auto& piece : e.outline.pieces)
        for (Vector2 p : piece) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    e.outlineCenter = e.outline.pieces.empty() ? Vector2{} : (lo + hi) / 2;
    e.outlineReach = 0;
    for (const auto& piece : e.outline.pieces)
        for (Vector2 p : piece) e.outlineReach = std::max(e.outlineReach, (p - e.outlineCenter).Magnitude());
}

void PhysicsWorld2D::Fit(ColliderEntry& e, const b2AABB& box, bool travels) {
    if (e.proxy == b2BroadPhase::e_nullProxy) e.proxy = broadPhase_.CreateProxy(box, &e);
    // Within its enlarged box it meets no one new: the pairs stand and are tested as they are.
    // The tree stretches the box ahead along the move; a box about a turning parent stays put.
    else if (!broadPhase_.GetFatAABB(e.proxy).Contains(box))
        broadPhase_.MoveProxy(e.proxy, box, travels ? box.GetCenter() - e.center : b2Vec2(0, 0));
    e.center = box.GetCenter();
}

namespace {
// The most a matrix stretches any length by.
float Stretch(const Affine2D& m) {
    const float sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d, det = m.a * m.d - m.b * m.c;
    return std::sqrt((sum + std::sqrt(std::max(0.f, sum * sum - 4 * det * det))) / 2);
}
}  // namespace

// A box about the parent's origin that holds the collider at any turn of the parent. The turn
// sits between the parent's scale and the transforms above it, so it cannot add to the stretch.
b2AABB PhysicsWorld2D::OrbitBounds(const ColliderEntry& e) {
    ChainNode& node = *e.node;
    const Affine2D above = node.parent->parent ? WorldOf(*node.parent->parent) : Affine2D{};
    const Affine2D& parent = node.parent->local;
    const Affine2D& own = node.local;
    const Vector2 origin = WorldOf(*node.parent).Apply({0, 0});
    const float reach =
        Stretch(above) * Stretch(parent) * (own.Apply(e.outlineCenter).Magnitude() + e.outlineReach * Stretch(own));
    const float r = reach * (1 + 1e-4f) + 1e-5f;  // room for the rounding of the placed pieces
    return {{origin.x - r, origin.y - r}, {origin.x + r, origin.y + r}};
}

void PhysicsWorld2D::EnsurePlaced(ColliderEntry& e) {
    if (!e.placeStale) return;
    e.placeStale = false;
    Place(e, WorldOf(*e.node));
}

ChainNode* PhysicsWorld2D::Acquire(const SceneObject* object) {
    std::unique_ptr<ChainNode>& slot = nodes_[object];
    if (!slot) {
        slot = std::make_unique<ChainNode>();
        slot->object = object;
    }
    ++slot->users;
    return slot.get();
}

void PhysicsWorld2D::Release(ChainNode* node) {
    while (node && --node->users == 0) {
        ChainNode* parent = node->parent;
        nodes_.erase(node->object);
        node = parent;
    }
}

// Only nodes reached from a live collider's object through the objects' own parents are
// refreshed, so the object read is always alive.
void PhysicsWorld2D::Refresh(ChainNode& n) {
    if (n.seen == step_) return;
    n.seen = step_;
    const SceneObject* o = n.object;
    const SceneObject* p = o->Parent();
    const bool relinked = (n.parent ? n.parent->object : nullptr) != p;
    if (relinked) {
        ChainNode* old = n.parent;
        n.parent = p ? Acquire(p) : nullptr;
        Release(old);
        n.changed = step_;
        n.turned = n.onlyTurned = false;
    }
    if (n.parent) Refresh(*n.parent);
    const Transform& t = o->transform();
    if (n.writes != t.Changes()) {
        n.writes = t.Changes();
        const Vector3 position = t.LocalPosition(), euler = t.LocalEulerAngles(), scale = t.LocalScale();
        const bool samePlace = n.position == position && n.scale == scale;
        if (!n.read || !samePlace || n.euler != euler) {  // not written again with the same values
            n.read = true;
            const bool turned = n.euler.z != euler.z;
            n.turned = !relinked && turned;
            n.onlyTurned = n.turned && samePlace && n.euler.x == euler.x && n.euler.y == euler.y;
            n.position = position;
            n.euler = euler;
            n.scale = scale;
            n.local = t.LocalMatrix();
            n.changed = step_;
        }
    }
    n.chainChanged = std::max(n.changed, n.parent ? n.parent->chainChanged : 0);
}

// The node's world matrix, made once per step in which its chain changed.
const Affine2D& PhysicsWorld2D::WorldOf(ChainNode& n) {
    if (n.worldAt < n.chainChanged || n.worldAt == 0) {
        n.world = n.parent ? WorldOf(*n.parent) * n.local : n.local;
        n.worldAt = step_;
    }
    return n.world;
}

b2AABB PhysicsWorld2D::Bounds(const ColliderEntry& e) {
    if (e.outline.circle) return CircleBox(e.circle);
    if (e.pieces.empty()) return {e.placement.p, e.placement.p};  // no area: a point that meets nothing
    // The box of a circle about the pieces: it holds them at any turn, and needs no corners
    // turned; the pairs it finds are tested piece by piece.
    const b2Vec2 c = b2Mul(e.placement, e.reachCenter);
    return {{c.x - e.reach, c.y - e.reach}, {c.x + e.reach, c.y + e.reach}};
}

// World matrix = translation * rotation * (scale and shear). The last part is baked into the
// polygon pieces, rebuilt only when it changes; rotation and translation place them.
void PhysicsWorld2D::Place(ColliderEntry& e, const Affine2D& m) {
    const ColliderOutline& outline = e.outline;
    if (outline.circle) {
        const Vector2 c = m.Apply(outline.center);
        const float scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        e.circle.m_p.Set(c.x, c.y);
        e.circle.m_radius = outline.radius * scale;
        e.placement.SetIdentity();
        e.pieceBoxes.clear();
        return;
    }
    // The rotation is that of the matrix's first column.
    const float length = std::hypot(m.a, m.b);
    const float cs = length > 0 ? m.a / length : 1, sn = length > 0 ? m.b / length : 0;
    const float scale[3] = {length, cs * m.c + sn * m.d, -sn * m.c + cs * m.d};
    const bool rebake = e.outlineChanged || !Near(scale[0], e.bakedScale[0]) || !Near(scale[1], e.bakedScale[1]) ||
                        !Near(scale[2], e.bakedScale[2]);
    if (rebake) {
        std::copy(std::begin(scale), std::end(scale), e.bakedScale);
        auto bake = [&](const float (&by)[3], std::vector<b2PolygonShape>& into) {
            into.clear();
            for (const auto& piece : outline.pieces) {
                std::vector<Vector2> baked;
                for (Vector2 p : piece) baked.push_back({by[0] * p.x + by[1] * p.y, by[2] * p.y});
                b2PolygonShape shape;
                if (physics2d::MakeConvexShape(baked, shape)) into.push_back(shape);
            }
        };
        if (e.outlineChanged) bake({1, 0, 1}, e.unitPieces);
        // A uniform scale (a pulse) only stretches the pieces of the outline.
        const float k = scale[0];
        if (k > 1e-2f && Near(scale[2], k) && std::fabs(scale[1]) <= 1e-6f * k) {
            e.pieces = e.unitPieces;
            for (b2PolygonShape& piece : e.pieces) {
                for (int32 i = 0; i < piece.m_count; ++i) piece.m_vertices[i] *= k;
                piece.m_centroid *= k;
            }
        } else {
            bake(scale, e.pieces);
        }
    }
    if (rebake) {
        b2AABB box{{b2_maxFloat, b2_maxFloat}, {-b2_maxFloat, -b2_maxFloat}};
        for (const b2PolygonShape& piece : e.pieces)
            for (int32 i = 0; i < piece.m_count; ++i) {
                box.lowerBound = b2Min(box.lowerBound, piece.m_vertices[i]);
                box.upperBound = b2Max(box.upperBound, piece.m_vertices[i]);
            }
        e.reachCenter = e.pieces.empty() ? b2Vec2(0, 0) : box.GetCenter();
        e.reach = 0;
        for (const b2PolygonShape& piece : e.pieces)
            for (int32 i = 0; i < piece.m_count; ++i)
                e.reach = std::max(e.reach, b2Distance(piece.m_vertices[i], e.reachCenter));
    }
    e.placement.p.Set(m.tx, m.ty);
    e.placement.q.s = sn;
    e.placement.q.c = cs;
    e.boxesStale = true;
}

void PhysicsWorld2D::PlacePieceBoxes(ColliderEntry& e) {
    if (!e.boxesStale) return;
    e.boxesStale = false;
    e.pieceBoxes.resize(e.pieces.size());
    for (size_t i = 0; i < e.pieces.size(); ++i) e.pieces[i].ComputeAABB(&e.pieceBoxes[i], e.placement, 0);
}

void PhysicsWorld2D::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
    auto* a = static_cast<ColliderEntry*>(proxyUserDataA);
    auto* b = static_cast<ColliderEntry*>(proxyUserDataB);
    if (a->serial > b->serial) std::swap(a, b);
    const Collider2D& ca = *a->collider;
    const Collider2D& cb = *b->collider;
    if (!ca.IsTrigger() && !cb.IsTrigger()) return;
    if (!LayersMeet(ca.Layer(), cb.Layer())) return;
    if (ca.Owner() == cb.Owner()) return;
    const ColliderEntry* shorter = a->contacts.size() <= b->contacts.size() ? a : b;
    const ColliderEntry* other = shorter == a ? b : a;
    for (int id : shorter->contacts)
        if (contacts_[id].a == other || contacts_[id].b == other) return;
    if (const Rigidbody2D* body = BodyOf(*a); body && body == BodyOf(*b)) return;

    int id;
    if (freeContacts_.empty()) {
        id = static_cast<int>(contacts_.size());
        contacts_.emplace_back();
    } else {
        id = freeContacts_.back();
        freeContacts_.pop_back();
    }
    contacts_[id] = {a, b, false, true};
    a->contacts.push_back(id);
    b->contacts.push_back(id);
}

// No behaviour runs while the broad phase reports pairs, so a body found once holds for the step.
const Rigidbody2D* PhysicsWorld2D::BodyOf(ColliderEntry& e) {
    if (e.bodyStep != step_) {
        e.body = e.collider->AttachedRigidbody();
        e.bodyStep = step_;
    }
    return e.body;
}

void PhysicsWorld2D::DestroyContact(int id) {
    Contact& c = contacts_[id];
    std::erase(c.a->contacts, id);
    std::erase(c.b->contacts, id);
    c = {};
    freeContacts_.push_back(id);
}

namespace {
// Whether a convex piece placed by `at` and a circle in world space meet: the direct form of
// b2TestOverlap for this pair, with the same skin.
bool PieceMeetsCircle(const b2PolygonShape& piece, const b2Transform& at, const b2CircleShape& circle) {
    const b2Vec2 c = b2MulT(at, circle.m_p);
    const float reach = piece.m_radius + circle.m_radius;
    float separation = -b2_maxFloat;
    int32 edge = 0;
    for (int32 i = 0; i < piece.m_count; ++i) {
        const float s = b2Dot(piece.m_normals[i], c - piece.m_vertices[i]);
        if (s > reach) return false;
        if (s > separation) {
            separation = s;
            edge = i;
        }
    }
    if (separation <= 0) return true;  // the centre is inside
    // Nearest to the edge or to one of its ends.
    const b2Vec2 v1 = piece.m_vertices[edge], v2 = piece.m_vertices[edge + 1 < piece.m_count ? edge + 1 : 0];
    if (b2Dot(c - v1, v2 - v1) <= 0) return b2DistanceSquared(c, v1) <= reach * reach;
    if (b2Dot(c - v2, v1 - v2) <= 0) return b2DistanceSquared(c, v2) <= reach * reach;
    return true;
}
}  // namespace

bool PhysicsWorld2D::Overlap(ColliderEntry& a, ColliderEntry& b) {
    EnsurePlaced(a);
    EnsurePlaced(b);
    const bool aCircle = a.outline.circle, bCircle = b.outline.circle;
    if (!aCircle) PlacePieceBoxes(a);
    if (!bCircle) PlacePieceBoxes(b);
    if (aCircle && bCircle) {
        const float reach = a.circle.m_radius + b.circle.m_radius;
        return b2DistanceSquared(a.circle.m_p, b.circle.m_p) <= reach * reach;
    }
    if (aCircle != bCircle) {
        const ColliderEntry& round = aCircle ? a : b;
        const ColliderEntry& other = aCircle ? b : a;
        const b2AABB box = CircleBox(round.circle);
        for (size_t i = 0; i < other.pieces.size(); ++i)
            if (b2TestOverlap(box, other.pieceBoxes[i]) && PieceMeetsCircle(other.pieces[i], other.placement, round.circle))
                return true;
        return false;
    }
    const size_t na = aCircle ? 1 : a.pieces.size(), nb = bCircle ? 1 : b.pieces.size();
    for (size_t i = 0; i < na; ++i) {
        const b2Shape* sa = aCircle ? static_cast<const b2Shape*>(&a.circle) : &a.pieces[i];
        const b2AABB boxA = aCircle ? CircleBox(a.circle) : a.pieceBoxes[i];
        for (size_t j = 0; j < nb; ++j) {
            const b2Shape* sb = bCircle ? static_cast<const b2Shape*>(&b.circle) : &b.pieces[j];
            const b2AABB boxB = bCircle ? CircleBox(b.circle) : b.pieceBoxes[j];
            if (b2TestOverlap(boxA, boxB) && b2TestOverlap(sa, 0, sb, 0, a.placement, b.placement)) return true;
        }
    }
    return false;
}

void PhysicsWorld2D::UpdateContacts() {
    for (size_t id = 0; id < contacts_.size(); ++id) {
        Contact& c = contacts_[id];
        if (!c.a) continue;
        if (!broadPhase_.TestOverlap(c.a->proxy, c.b->proxy)) {
            DestroyContact(static_cast<int>(id));
            continue;
        }
        if (!c.fresh && ((!c.a->moved && !c.b->moved) || SameRelativePlace(c))) continue;
        const bool touching = Overlap(*c.a, *c.b);
        if (touching && !c.touching) entered_.push_back({c.a->collider, c.b->collider});
        c.touching = touching;
        c.fresh = false;
        c.tested = step_;
    }
}

// Whether the pair's shapes, and where they stand relative to each other, are as at its last
// test: no outline changed and only transforms shared by both (from their nearest common
// ancestor up) have moved, which carry both alike and cannot change whether they overlap.
bool PhysicsWorld2D::SameRelativePlace(const Contact& c) {
    if (c.a->shapeChanged > c.tested || c.b->shapeChanged > c.tested) return false;
    auto depth = [](const ChainNode* n) {
        int d = 0;
        for (; n; n = n->parent) ++d;
        return d;
    };
    const ChainNode* x = c.a->node;
    const ChainNode* y = c.b->node;
    int dx = depth(x), dy = depth(y);
    auto moved = [&](const ChainNode* n) { return n->changed > c.tested; };
    for (; dx > dy; --dx, x = x->parent)
        if (moved(x)) return false;
    for (; dy > dx; --dy, y = y->parent)
        if (moved(y)) return false;
    for (; x != y; x = x->parent, y = y->parent)
        if (moved(x) || moved(y)) return false;
    return x != nullptr;  // no common root: nothing carries both
}

bool PhysicsWorld2D::Touching(const ColliderEntry& a, const ColliderEntry& b) const {
    for (int id : a.contacts)
        if ((contacts_[id].a == &b || contacts_[id].b == &b) && contacts_[id].touching) return true;
    return false;
}

void PhysicsWorld2D::Report() {
    if (entered_.empty()) return;
    std::vector<Entering> entering;
    entering.swap(entered_);
    auto takesPart = [](const Ref<Collider2D>& c) { return c && c->entry_ != nullptr; };
    for (const Entering& e : entering) {
        if (!takesPart(e.a) || !takesPart(e.b)) continue;
        e.a->Owner()->SendTriggerEnter2D(e.b.Get());
        if (!takesPart(e.a) || !takesPart(e.b)) continue;
        e.b->Owner()->SendTriggerEnter2D(e.a.Get());
    }
}

}  // namespace engine
