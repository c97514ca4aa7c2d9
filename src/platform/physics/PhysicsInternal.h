#pragma once
// Bullet-side state of colliders and bodies; only the physics sources see it.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace eng {
class Mesh;
}

namespace eng::physics_detail {

// Tags in btCollisionObject::getUserIndex(): what getUserPointer() points at.
enum : int { kColliderTag = 1, kBodyTag = 2 };

inline btVector3 ToBt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat FromBt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// What a collider's shape was built from; a change means a rebuild.
struct ShapeKey {
  vec3 center{0.0f};
  vec3 size{0.0f};
  vec3 scale{1.0f};
  float radius = 0;
  float height = 0;
  int direction = 0;
  bool convex = false;
  const Mesh* mesh = nullptr;
  uint64_t meshVersion = 0;
  bool operator==(const ShapeKey&) const = default;
};

struct Plane {
  vec3 n;
  float d;
};

struct ColliderState {
  PhysicsWorld* world = nullptr;
  uint64_t serial = 0;
  Rigidbody* body = nullptr;  // the body it moves with, if any
  bool inCompound = false;    // solid part of `body`'s shape
  bool trigger = false;       // isTrigger as built
  bool pending = false;       // joined, shape not built yet
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;  // concave mesh data
  std::shared_ptr<Mesh> mesh;                 // kept alive while the shape uses it
  std::vector<Plane> planes;                  // convex mesh, in shape space
  std::unique_ptr<btCollisionObject> object;  // own Bullet object when not in a compound
  uint64_t seenVersion = ~0ull;
  // The step from which its own Bullet object stands where it stands. Two
  // colliders on their own that both stand still since an earlier step keep
  // the contacts of their last test: nothing between them can have changed.
  uint64_t placedStep = 0;
  // World placement of the shape, and its world-scaled measures.
  vec3 pos{0.0f};
  quat rot{1, 0, 0, 0};
  mat3 basis{1.0f};
  vec3 half{0.0f};        // box
  float radius = 0;       // sphere, capsule
  float halfSegment = 0;  // capsule
  int axis = 1;           // capsule
};

struct BodyState {
  PhysicsWorld* world = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<Collider*> colliders;  // solid parts, in joining order = compound child order
  std::vector<Collider*> triggers;   // trigger colliders that follow it
  bool added = false;                // in the Bullet world
  // Settings as applied.
  float mass = 0, drag = -1, angularDrag = -1;
  bool useGravity = false, kinematic = false;
  uint64_t seenVersion = ~0ull;
  uint64_t placedStep = 0;  // step index when last put into the world, moved or reshaped
  vec3 preVelocity{0.0f};
  // Values set before the body joined.
  vec3 pendingVelocity{0.0f};
  vec3 pendingAngular{0.0f};
};

// Broadphase groups. Static and kinematic things never pair with each other:
// nothing would move. Triggers pair with everything.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupDynamic = 2;
inline constexpr int kGroupKinematic = 4;
inline constexpr int kGroupTrigger = 8;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskAll = kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger;

inline constexpr float kFriction = 0.6f;
inline constexpr float kSleepLinear = 0.1f;
inline constexpr float kSleepAngular = 0.1f;
inline constexpr float kHullMargin = 0.01f;
inline constexpr float kMinExtent = 1e-4f;
// Solid pairs touch while Bullet keeps any contact point for them (it keeps
// points up to its small breaking distance): the step that first has one is
// the step of the impact, whose solver already slows the bodies down.

inline int LayerOf(const GameObject* g) {
  const int l = g ? g->layer : 0;
  return l >= 0 && l < 32 ? l : 0;
}

inline vec3 CenterOf(const Collider& c) {
  switch (c.kind()) {
    case Collider::Kind::Box:
      return static_cast<const BoxCollider&>(c).center;
    case Collider::Kind::Sphere:
      return static_cast<const SphereCollider&>(c).center;
    case Collider::Kind::Capsule:
      return static_cast<const CapsuleCollider&>(c).center;
    case Collider::Kind::Mesh:
      break;
  }
  return vec3(0.0f);
}

inline btTransform PlacementOf(const ColliderState& s) { return btTransform(ToBt(s.rot), ToBt(s.pos)); }
// A box collider's half size at `scale`, and Bullet's box for it (its margin
// inside the box, at most half the thinnest side).
inline vec3 BoxHalf(const vec3& size, const vec3& scale) {
  return glm::max(glm::abs(size) * glm::abs(scale) * 0.5f, vec3(kMinExtent));
}
inline std::unique_ptr<btBoxShape> MakeBox(const vec3& half) {
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

inline Collider* ColliderOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto& parts = static_cast<Rigidbody*>(o->getUserPointer())->physicsState().colliders;
  if (parts.empty()) return nullptr;
  if (parts.size() == 1) return parts[0];
  return index >= 0 && static_cast<size_t>(index) < parts.size() ? parts[static_cast<size_t>(index)]
                                                                 : parts[0];
}

inline const void* OwnerKey(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag) return o->getUserPointer();
  auto* c = static_cast<const Collider*>(o->getUserPointer());
  const ColliderState& s = c->physicsState();
  return s.body ? static_cast<const void*>(s.body) : static_cast<const void*>(c->gameObject());
}

inline int LayerOfObject(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag)
    return LayerOf(static_cast<const Rigidbody*>(o->getUserPointer())->gameObject());
  return LayerOf(static_cast<const Collider*>(o->getUserPointer())->gameObject());
}

inline bool SerialLess(const Collider* a, const Collider* b) {
  return a->physicsState().serial < b->physicsState().serial;
}

// Exact overlap of a joined collider with a sphere (radius 0: a point).
bool ColliderTouchesSphere(const Collider& c, const vec3& p, float r);

}  // namespace eng::physics_detail

namespace eng {

// The Bullet world behind PhysicsWorld; its sections live in one source each.
struct PhysicsWorld::Impl : btOverlapFilterCallback {
  struct Pair {
    uint64_t ka, kb;
    Ref<Collider> a, b;
    bool trigger;
  };
  struct Point {
    uint64_t ka, kb;
    Collider* a;
    Collider* b;
    vec3 onA, onB, normal;  // normal from b towards a
    float dist;
  };
  enum class EventKind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    size_t first = 0, count = 0;  // points, for collisions
  };

  struct StepDispatcher;

  PhysicsWorld& self;
  Engine& engine;
  btDefaultCollisionConfiguration config{PoolSizes()};
  // Sphere against box in closed form: the default goes through the general
  // convex test, the largest cost of the triggers that ride over the pan.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  vec3 gravity{0.0f, -9.81f, 0.0f};
  uint32_t ignore[32] = {};
  uint64_t nextSerial = 1;
  std::vector<Collider*> colliders;  // by serial
  std::vector<Collider*> pending;    // joined, not built yet
  // Transforms to watch and the versions last seen, packed for the quick
  // check that every query starts with; rebuilt after joins and leaves.
  struct Watch {
    const Transform* t;
    const uint64_t* seen;
    Rigidbody* body;     // a body's own transform,
    Collider* collider;  // or a collider's
  };
  std::vector<Watch> watch;
  bool watchDirty = true;
  uint64_t seenChanges = ~0ull;    // Transform::changes() when all were last seen in place
  uint64_t stepIndex = 0;          // the step to come
  std::vector<Rigidbody*> bodies;  // by serial
  std::vector<Pair> pairs;         // touching after the last step, by key
  std::vector<Point> points;
  std::vector<Pair> nextPairs;
  // Kept from step to step so that sending the callbacks allocates nothing.
  std::vector<Event> eventBuffer, exitBuffer;
  std::vector<Point> pointBuffer;
  // The colliders a point batch can meet, with their world bounds.
  struct PointCandidate {
    const Collider* collider;
    vec3 lo, hi;
  };
  std::vector<PointCandidate> pointCandidates;
  // Also splits them into still and moving ones when `area` is given, or
  // keeps only the moving ones.
  bool GatherPointCandidates(bool triggers, uint32_t layerMask, vec3& lo, vec3& hi,
                             Physics::PointArea* area = nullptr, bool movingOnly = false);
  // Placed in this step or the one before: likely to move again.
  bool MayBeMoving(const physics_detail::ColliderState& s) const {
    return !s.object || s.placedStep + 2 > stepIndex;
  }

  Impl(PhysicsWorld& s, Engine& e) : self(s), engine(e) { CreateWorld(); }
  // Bullet's pools start at 4096 manifolds and algorithms, cleared at
  // start-up; a level needs a few dozen, and Bullet allocates past a full pool.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  ~Impl() override { DestroyWorld(); }
  bool Ignored(int la, int lb) const { return (ignore[la] >> lb) & 1u; }
  // A collider on its own, not following a body, or a kinematic body, that
  // has not moved since an earlier step. (The dispenser lies kinematic in its
  // basket for the rest of a level, on the pan's trigger.)
  bool Resting(const btCollisionObject* o) const {
    if (o->getUserIndex() == physics_detail::kBodyTag) {
      const physics_detail::BodyState& b = static_cast<const Rigidbody*>(o->getUserPointer())->physicsState();
      return b.kinematic && b.placedStep < stepIndex;
    }
    if (o->getUserIndex() != physics_detail::kColliderTag) return false;
    const physics_detail::ColliderState& s =
        static_cast<const Collider*>(o->getUserPointer())->physicsState();
    return !s.body && s.placedStep < stepIndex;
  }
  // Two resting colliders that have met before.
  bool BothResting(const btCollisionObject* a, const btCollisionObject* b) const {
    return Resting(a) && Resting(b);
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  void CreateWorld();
  void DestroyWorld();
  float FixedDt() const;  // these four in PhysicsStepping.cpp

  // ---- Shapes and colliders (PhysicsColliders.cpp) ----
  physics_detail::ShapeKey KeyOf(const Collider& c, const physics_detail::ColliderState& s,
                                 const vec3& scale) const;
  bool BuildMeshShape(Collider& c, physics_detail::ColliderState& s, const vec3& scale);
  bool RescaleHull(Collider& c, physics_detail::ColliderState& s, const vec3& scale);
  // Builds the collider's shape from its fields and its transform's scale.
  // The old shape must no longer be in use.
  bool BuildShape(Collider& c, physics_detail::ColliderState& s);
  void RefreshPlacement(Collider& c, physics_detail::ColliderState& s);

  Rigidbody* FindOwner(const Collider& c) const;
  void AddStandalone(Collider& c, physics_detail::ColliderState& s);
  void RemoveStandalone(physics_detail::ColliderState& s);
  static void InsertBySerial(std::vector<Collider*>& v, Collider* c);
  // Puts a joined, detached collider where it belongs: into its body, or on its own.
  void Place(Collider& c, physics_detail::ColliderState& s);
  // Takes a collider out of its body or out of the Bullet world; it stays joined.
  void Detach(Collider& c, physics_detail::ColliderState& s);
  void DropPairs(uint64_t serial);
  // A new collider is built at the next step or query, so that fields set
  // right after AddComponent count. One that cannot be built (a mesh collider
  // without a mesh) stays joined without a shape until its fields change.
  void AddCollider(Collider& c);
  void BuildPending();
  void RemoveCollider(Collider& c, bool /*freeing*/);
  void RebuildShape(Collider& c);

  // ---- Bodies (PhysicsBodies.cpp) ----
  void AddToWorld(Rigidbody& rb, physics_detail::BodyState& b);
  void RemoveFromWorld(physics_detail::BodyState& b);
  // Mass, kinematic switch, gravity and drag from the fields; the body is out of the world.
  void ApplyMass(Rigidbody& rb, physics_detail::BodyState& b);
  // Gives the body the shape of its current colliders; keeps its placement and velocity.
  void RebuildBody(Rigidbody& rb);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb, bool freeing);
  void ApplySettings(Rigidbody& rb);

  // ---- Stepping and keeping up with the scene (PhysicsStepping.cpp) ----
  // Wakes the moving bodies around a static collider that game code moved.
  void WakeAround(btCollisionObject* o);
  // The first watched transform that moved, or watch.size().
  size_t FirstMoved();
  // A box on its own whose scale changed gets a box of the new size in
  // place: no rebuild, no leaving and joining the world. False otherwise.
  bool ResizeBox(Collider& c, physics_detail::ColliderState& s, const vec3& scale);
  // Puts Bullet's objects where their transforms are. Inline for the check
  // that most queries end with: nothing joined, no transform changed since.
  void SyncTransforms() {
    if (!pending.empty() || watchDirty || Transform::changes() != seenChanges) SyncMoved();
  }
  void SyncMoved();
  // Field changes: body settings, collider shapes, trigger switches.
  void SyncFields();
  void WriteBack();

  // ---- Contacts (PhysicsContacts.cpp) ----
  void CollectPoints();
  static vec3 VelocityOf(const Collider& c);
  void SendCollision(Collider& self, Collider& other, const Point* pts, size_t count, bool selfIsA);
  void Dispatch();

  void Step(float dt);
  // A fresh Bullet world holding the same members, added in joining order.
  void Restart();

  // ---- Queries (PhysicsQueries.cpp) ----
  float Reach(const vec3& origin, float maxDistance) const;
  static void Fill(RaycastHit& hit, Collider* c, const vec3& origin, const vec3& dir, float distance,
                   const vec3& normal);
  // Where each of pointCandidates stands for its batch, in the same order:
  // point batches place the colliders moved since the last sync themselves.
  struct PointPlace {
    vec3 pos;
    mat3 basis;
  };
  std::vector<PointPlace> pointPlaces;
  // What the walk of a point batch met, each as it stands (version: of its
  // transform as seen), and the last area gathered with the walk it came
  // from, handed out again for the same walk. Handed out again, it leaves
  // pointCandidates empty: only batches read them, after their own walk.
  struct PointWalk {
    const Collider* collider;
    uint64_t serial;
    const btCollisionShape* shape;
    physics_detail::ShapeKey key;
    int layer;
    bool moving;
    uint64_t version;
    PointPlace place;
    quat rot;
    bool operator==(const PointWalk& o) const {
      // A moving collider's version is no part of the area.
      return collider == o.collider && serial == o.serial && shape == o.shape && key == o.key &&
             layer == o.layer && moving == o.moving && (moving || version == o.version) &&
             place.pos == o.place.pos && rot == o.rot;
    }
  };
  std::vector<PointWalk> pointWalk;
  struct KeptArea {
    bool valid = false;
    bool triggers = false;
    uint32_t mask = 0;
    std::vector<PointWalk> walk;
    bool any = false;
    Physics::PointArea area;
  };
  KeptArea areaKept;
};

}  // namespace eng
