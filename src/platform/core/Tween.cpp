/*
 * Runs timed changes of transforms and floats. The creating methods record a start value, an end
 * value and a target handle in an Item, and Add stores it under a fresh id. Update then advances
 * each live item, eases its progress and passes the fraction to Apply, which writes the value.
 * Ending a tween only sets its dead flag; the entry itself leaves the list at the end of Update,
 * so queries have to look at the flag as well.
 */
#include "platform/core/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace eng {

// Ids count up from 1 and Clear does not reset them, so the 0 of an empty handle matches no tween
// and an old handle does not match a later one.
TweenHandle Tweens::Add(Item item) {
  item.id = nextId_++;
  tweens_.push_back(std::move(item));
  return TweenHandle{tweens_.back().id};
}

// The generated methods differ only in the property written and the getter that supplies the start
// value; the two must name the same space. A null target gives an empty handle.
#define ENG_TWEEN_VEC(Fn, Prop, getter)                                                     \
  TweenHandle Tweens::Fn(GameObject* target, const vec3& to, float duration, EaseType ease, \
                         std::function<void()> onComplete) {                                \
    if (!target) return {};                                                                 \
    Item it;                                                                                \
    it.property = TweenProperty::Prop;                                                      \
    it.target = target->handle();                                                           \
    it.hasTarget = true;                                                                    \
    it.fromV = target->transform().getter();                                                \
    it.toV = to;                                                                            \
    it.duration = duration;                                                                 \
    it.ease = ease;                                                                         \
    it.onComplete = std::move(onComplete);                                                  \
    return Add(std::move(it));                                                              \
  }
ENG_TWEEN_VEC(Move, Position, position)
ENG_TWEEN_VEC(MoveLocal, LocalPosition, localPosition)
ENG_TWEEN_VEC(Scale, Scale, localScale)
#undef ENG_TWEEN_VEC

TweenHandle Tweens::Rotate(GameObject* target, const quat& to, float duration, EaseType ease,
                           std::function<void()> onComplete) {
  return AddRotation(TweenProperty::Rotation, target, to, duration, ease, std::move(onComplete));
}

TweenHandle Tweens::RotateLocal(GameObject* target, const quat& to, float duration, EaseType ease,
                                std::function<void()> onComplete) {
  return AddRotation(TweenProperty::LocalRotation, target, to, duration, ease, std::move(onComplete));
}

TweenHandle Tweens::AddRotation(TweenProperty property, GameObject* target, const quat& to, float duration,
                                EaseType ease, std::function<void()> onComplete) {
  if (!target) return {};
  Item it;
  it.property = property;
  it.target = target->handle();
  it.hasTarget = true;
  // The start is read in the space Apply will write, world or local, so the first step does not
  // jump.
  it.fromQ = property == TweenProperty::Rotation ? target->transform().rotation()
                                                 : target->transform().localRotation();
  it.toQ = to;
  it.duration = duration;
  it.ease = ease;
  it.onComplete = std::move(onComplete);
  return Add(std::move(it));
}

TweenHandle Tweens::Value(Object* owner, float from, float to, float duration,
                          std::function<void(float)> apply, EaseType ease, std::function<void()> onComplete) {
  Item it;
  it.property = TweenProperty::Value;
  // Without an owner hasTarget stays false, which makes the lifetime checks skip this tween.
  if (owner) {
    it.target = owner->handle();
    it.hasTarget = true;
  }
  it.fromF = from;
  it.toF = to;
  it.apply = std::move(apply);
  it.duration = duration;
  it.ease = ease;
  it.onComplete = std::move(onComplete);
  return Add(std::move(it));
}

void Tweens::Apply(Item& it, float k) {
  if (it.property == TweenProperty::Value) {
    // Plain interpolation: from 2 to 6 with k 0.25 gives 3.
    if (it.apply) it.apply(it.fromF + (it.toF - it.fromF) * k);
    return;
  }
  // The handle is looked up at each use because the target may be gone by now. The cast holds
  // since only the methods taking a GameObject create items with these properties.
  auto* g = static_cast<GameObject*>(HandleTable::Lookup(it.target));
  if (!g) return;
  Transform& t = g->transform();
  switch (it.property) {
    case TweenProperty::Position:
      t.position(it.fromV + (it.toV - it.fromV) * k);
      break;
    case TweenProperty::LocalPosition:
      t.localPosition(it.fromV + (it.toV - it.fromV) * k);
      break;
    case TweenProperty::Scale:
      t.localScale(it.fromV + (it.toV - it.fromV) * k);
      break;
    case TweenProperty::Rotation:
      t.rotation(glm::slerp(it.fromQ, it.toQ, k));
      break;
    case TweenProperty::LocalRotation:
      t.localRotation(glm::slerp(it.fromQ, it.toQ, k));
      break;
    case TweenProperty::Value:
      break;
  }
}

void Tweens::Update(float dt) {
  // Tweens made by a completion callback start with the next update.
  const size_t count = tweens_.size();
  // Goes by index because a completion callback may add tweens and so move the vector's storage.
  for (size_t i = 0; i < count; ++i) {
    if (tweens_[i].dead) continue;
    if (tweens_[i].hasTarget && !HandleTable::Lookup(tweens_[i].target)) {
      tweens_[i].dead = true;
      continue;
    }
    Item& it = tweens_[i];
    it.elapsed += dt;
    // A little slack: summed frame times fall just short of round durations.
    const bool done = it.duration <= 0 || it.elapsed >= it.duration - 1e-5f;
    // The last step uses exactly 1, so the tween lands on its end value even when elapsed
    // overshoots. A duration of zero or less finishes on the first update and never reaches the
    // division.
    const float k = done ? 1.0f : EaseValue(it.ease, it.elapsed / it.duration);
    Apply(it, k);
    if (done) {
      // Marked before the callback runs, so there IsActive already reports false and Kill on this
      // handle does nothing.
      it.dead = true;
      // Moved to a local first: if the callback adds a tween, the vector may reallocate and
      // destroy the function while it is running.
      auto cb = std::move(it.onComplete);
      if (cb) cb();  // may add tweens: `it` is not used after this
    }
  }
  std::erase_if(tweens_, [](const Item& it) { return it.dead; });
}

// Without complete the value stays where it is and onComplete is not called; with it, the end
// value is applied first, then the callback runs.
void Tweens::Kill(TweenHandle h, bool complete) {
  for (auto& it : tweens_)
    if (it.id == h.id && !it.dead) {
      it.dead = true;
      if (complete) {
        Apply(it, 1.0f);
        if (auto cb = std::move(it.onComplete)) cb();
      }
      // Leaving at once matters, as the callback may have changed the vector this loop walks.
      return;
    }
}

// Stops the tweens where they are, with no end value and no completion call.
void Tweens::KillAll(const Object* target) {
  if (!target) return;
  for (auto& it : tweens_)
    if (it.hasTarget && it.target == target->handle()) it.dead = true;
}

// A tween whose target was destroyed counts as inactive at once, before Update has marked it.
bool Tweens::IsActive(TweenHandle h) const {
  for (auto& it : tweens_)
    if (it.id == h.id) return !it.dead && (!it.hasTarget || HandleTable::Lookup(it.target));
  return false;
}

size_t Tweens::Count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Item& it) {
    return !it.dead && (!it.hasTarget || HandleTable::Lookup(it.target));
  }));
}

}  // namespace eng
