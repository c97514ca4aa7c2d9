#pragma once
// Placement of a game object: local position, rotation and scale relative to
// its parent. World values are derived on demand and cached until something
// above or at this level moves.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace eng {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  int childCount() const;
  Transform* GetChild(int i) const;
  // Parent changes go through the game object that owns the hierarchy.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  Transform* Find(std::string_view path) const;  // "Child/Grandchild"
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform* other) const;

  const vec3& localPosition() const { return localPosition_; }
  const quat& localRotation() const { return localRotation_; }
  const vec3& localScale() const { return localScale_; }
  void localPosition(const vec3& p);
  void localRotation(const quat& r);
  void localScale(const vec3& s);
  vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void localEulerAngles(const vec3& e) { localRotation(EulerDegrees(e)); }

  vec3 position() const;
  quat rotation() const;
  vec3 lossyScale() const;
  void position(const vec3& p);
  void rotation(const quat& r);
  vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
  void eulerAngles(const vec3& e) { rotation(EulerDegrees(e)); }
  void SetPositionAndRotation(const vec3& p, const quat& r);

  vec3 forward() const { return rotation() * vec3(0, 0, 1); }
  vec3 right() const { return rotation() * vec3(1, 0, 0); }
  vec3 up() const { return rotation() * vec3(0, 1, 0); }

  const mat4& localToWorldMatrix() const;
  const mat4& worldToLocalMatrix() const;
  vec3 TransformPoint(const vec3& p) const { return vec3(localToWorldMatrix() * vec4(p, 1)); }
  vec3 InverseTransformPoint(const vec3& p) const { return vec3(worldToLocalMatrix() * vec4(p, 1)); }
  vec3 TransformDirection(const vec3& d) const { return rotation() * d; }
  vec3 InverseTransformDirection(const vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const vec3& d, bool worldSpace = false);
  void Rotate(const vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const vec3& point, const vec3& axis, float degrees);
  void LookAt(const vec3& target, const vec3& up = vec3(0, 1, 0));

  // Bumped whenever the world placement may have changed; physics and the
  // renderer compare it to know when to pick up a move.
  uint64_t version() const { return version_; }
  // Bumped with every version of every transform: unchanged, nothing moved.
  static uint64_t changes() { return changes_; }

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();

  GameObject* owner_;
  vec3 localPosition_{0.0f};
  quat localRotation_{1, 0, 0, 0};
  vec3 localScale_{1.0f};
  mutable mat4 world_{1.0f};
  mutable quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  // The inverse of world_, kept while version_ stays: children placed in
  // world space under a parent that holds still ask for it again and again.
  mutable mat4 worldInverse_{1.0f};
  mutable uint64_t inverseVersion_ = ~0ull;
  static inline uint64_t changes_ = 0;
};

}  // namespace eng
