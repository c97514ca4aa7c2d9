#pragma once
// Bullet-side state of colliders and bodies; only the physics sources see it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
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
  vec3 preVelocity{0.0f};
  // Values set before the body joined.
  vec3 pendingVelocity{0.0f};
  vec3 pendingAngular{0.0f};
};

// Exact overlap of a joined collider with a sphere (radius 0: a point).
bool ColliderTouchesSphere(const Collider& c, const vec3& p, float r);

}  // namespace eng::physics_detail
