#pragma once
// A body moved by the physics step. It is made of the solid colliders on its
// object and below it (down to the next Rigidbody). After each step a moving
// body writes its placement to its transform; moving the transform from game
// code moves the body there. The centre of mass is the object's origin.
//
// Settings are plain fields and may be changed at any time; they take effect
// at the next step, or at once when one of the methods below is called.
// Switching `isKinematic` on freezes the body where it is; a kinematic body
// follows its transform and pushes moving bodies aside.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class TypeRegistry;
namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
  Force,           // continuous, mass-dependent: spread over the next step
  Acceleration,    // continuous, ignores mass
  Impulse,         // at once, mass-dependent
  VelocityChange,  // at once, ignores mass
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // linear slowing per second
  float angularDrag = 0.05f;  // angular slowing per second
  bool useGravity = true;
  bool isKinematic = false;

  Rigidbody();
  ~Rigidbody() override;

  void OnEnable() override;
  void OnDisable() override;

  // World velocity in units per second, and angular velocity in radians per
  // second. A kinematic body reports the velocity of its last move.
  vec3 velocity() const;
  void velocity(const vec3& v);
  vec3 angularVelocity() const;
  void angularVelocity(const vec3& w);

  void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const vec3& force, const vec3& position, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const vec3& torque, ForceMode mode = ForceMode::Force);

  // Kinematic moves: the body goes there at the next step.
  void MovePosition(const vec3& p);
  void MoveRotation(const quat& r);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();
  bool inWorld() const;

  static void Register(TypeRegistry& r);
  // Bullet-side state, for the physics sources only.
  physics_detail::BodyState& physicsState() const;

 private:
  std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace eng
