/*
 * Keeps local placement as the stored truth and derives world placement from it lazily. Every
 * setter, local or world, ends in a local value and MarkDirty, which flags the subtree; the next
 * read of a world value rebuilds the matrix and rotation, parents first. Parents and children are
 * not stored here but asked of the owning game object.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace eng {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform* Transform::GetChild(int i) const {
  auto& c = owner_->children();
  if (i < 0 || i >= static_cast<int>(c.size())) return nullptr;
  return &c[static_cast<size_t>(i)]->transform();
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  owner_->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() {
  Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return t;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* g = owner_->FindChild(path);
  return g ? &g->transform() : nullptr;
}

// A linear search among the parent's children; a root gives 0, the same as a first child.
int Transform::GetSiblingIndex() const {
  GameObject* p = owner_->parent();
  if (!p) return 0;
  auto& c = p->children();
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

void Transform::MarkDirty() {
  // Both counters rise before the early return, so a second move before any read is still counted.
  ++version_;
  ++changes_;
  // Stopping here relies on a clean transform having clean ancestors, which localToWorldMatrix
  // keeps by rebuilding the parent before it clears its own flag.
  if (dirty_) return;  // children are already dirty too
  dirty_ = true;
  for (auto& c : owner_->children()) c->transform().MarkDirty();
}

void Transform::localPosition(const vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::localRotation(const quat& r) {
  // mat4_cast expects a unit quaternion; other lengths would distort the axes.
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::localScale(const vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Translate * rotate * scale, written out: the turned axes scaled, and
    // the place in the last column (two full matrix products saved).
    mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = vec4(localPosition_, 1.0f);
    if (const Transform* p = parent()) {
      world_ = p->localToWorldMatrix() * local;
      // Rotation is combined apart from the matrix, whose axes also carry scale.
      worldRotation_ = glm::normalize(p->rotation() * localRotation_);
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

const mat4& Transform::worldToLocalMatrix() const {
  const mat4& world = localToWorldMatrix();
  // inverseVersion_ starts at the largest value, so the first call at version 0 computes the
  // inverse.
  if (inverseVersion_ != version_) {
    worldInverse_ = glm::inverse(world);
    inverseVersion_ = version_;
  }
  return worldInverse_;
}

vec3 Transform::position() const { return vec3(localToWorldMatrix()[3]); }

quat Transform::rotation() const {
  // Called for its side effect: it refreshes worldRotation_ when dirty.
  localToWorldMatrix();
  return worldRotation_;
}

// Multiplies local scales up the chain and ignores rotation, so it is only approximate under a
// turned parent with uneven scale.
vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

// With a parent at (5,0,0) and scale 2, world (9,0,0) becomes local (2,0,0).
void Transform::position(const vec3& p) {
  if (const Transform* par = parent())
    localPosition(vec3(par->worldToLocalMatrix() * vec4(p, 1)));
  else
    localPosition(p);
}

void Transform::rotation(const quat& r) {
  if (const Transform* par = parent())
    localRotation(glm::inverse(par->rotation()) * r);
  else
    localRotation(r);
}

void Transform::SetPositionAndRotation(const vec3& p, const quat& r) {
  position(p);
  rotation(r);
}

void Transform::Translate(const vec3& d, bool worldSpace) {
  position(position() + (worldSpace ? d : rotation() * d));
}

void Transform::Rotate(const vec3& e, bool worldSpace) {
  const quat q = EulerDegrees(e);
  // Multiplying on the left turns about world axes, on the right about the object's own axes.
  if (worldSpace)
    rotation(q * rotation());
  else
    localRotation(localRotation_ * q);
}

void Transform::RotateAround(const vec3& point, const vec3& axis, float degrees) {
  const quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  position(point + q * (position() - point));
  rotation(q * rotation());
}

void Transform::LookAt(const vec3& target, const vec3& up) {
  const vec3 d = target - position();
  // A target closer than this gives no usable direction, so the rotation stays as it is.
  if (glm::length(d) > 1e-6f) rotation(LookRotation(d, up));
}

}  // namespace eng
