#pragma once
// Colliders: the shapes physics tests against. A solid collider on an object
// with a Rigidbody, or below one, is part of that body; without a body it is
// static but still follows its transform when game code moves it. A trigger
// collider never pushes anything; it only reports overlaps.
//
// Contacts are sent to every component of the objects involved, disabled
// components included (so a component can switch itself on from a contact),
// and to the object of the collider's Rigidbody when that is another object:
// - OnTriggerEnter / OnTriggerStay / OnTriggerExit between a trigger and any
//   other collider, with or without rigid bodies. Stay comes on every physics
//   step the two overlap, the entry step included (after Enter). A collider
//   that is disabled or destroyed leaves without an Exit.
// - OnCollisionEnter between two solid colliders of which at least one
//   belongs to a moving (non-kinematic) body, once per touch.
// Colliders of one object, or of one body, never touch each other.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Mesh;
class Rigidbody;
class TypeRegistry;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
}

class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh };

  bool isTrigger = false;

  Collider();
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;

  virtual Kind kind() const = 0;
  // The body this collider moves with, if any.
  Rigidbody* attachedRigidbody() const;
  // True while the collider takes part in physics (enabled, active, with a shape).
  bool inWorld() const;
  // World-space box around the collider; a zero box while it is not in the world.
  vec3 boundsMin() const;
  vec3 boundsMax() const;
  // Exact tests against the collider's current placement (a concave mesh has
  // only its surface: a point counts when it lies on it).
  bool ContainsPoint(const vec3& p) const;
  bool OverlapsSphere(const vec3& center, float radius) const;

  static void Register(TypeRegistry& r);
  // Colliders made so far, anywhere: a list of colliders gathered when it
  // last changed is still complete.
  static uint64_t made() { return made_; }
  // Bullet-side state, for the physics sources only.
  physics_detail::ColliderState& physicsState() const;

 private:
  std::unique_ptr<physics_detail::ColliderState> state_;
  static inline uint64_t made_ = 0;
};

class BoxCollider : public Collider {
 public:
  vec3 center{0.0f};
  vec3 size{1.0f};
  Kind kind() const override { return Kind::Box; }
  static void Register(TypeRegistry& r);
};

class SphereCollider : public Collider {
 public:
  vec3 center{0.0f};
  float radius = 0.5f;
  Kind kind() const override { return Kind::Sphere; }
  static void Register(TypeRegistry& r);
};

// Upright along local `direction` (0 x, 1 y, 2 z); `height` is the whole
// length, caps included.
class CapsuleCollider : public Collider {
 public:
  vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  Kind kind() const override { return Kind::Capsule; }
  static void Register(TypeRegistry& r);
};

// Without a `mesh`, takes the mesh of the object's MeshFilter when enabled.
// Make it convex on a moving body: two concave meshes never touch.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> mesh;
  bool convex = false;
  Kind kind() const override { return Kind::Mesh; }
  static void Register(TypeRegistry& r);
};

}  // namespace eng
