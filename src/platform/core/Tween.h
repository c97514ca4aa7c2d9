#pragma once
// Tweens: a position, rotation or scale moved to a target over a duration
// with an ease. The start value is taken when the tween is made. A tween
// dies with its target object, without calling its completion.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {

class GameObject;

enum class TweenProperty { Position, LocalPosition, Rotation, LocalRotation, Scale, Value };

struct TweenHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Tweens {
 public:
  TweenHandle Move(GameObject* target, const vec3& to, float duration, EaseType ease = EaseType::Linear,
                   std::function<void()> onComplete = {});
  TweenHandle MoveLocal(GameObject* target, const vec3& to, float duration, EaseType ease = EaseType::Linear,
                        std::function<void()> onComplete = {});
  TweenHandle Rotate(GameObject* target, const quat& to, float duration, EaseType ease = EaseType::Linear,
                     std::function<void()> onComplete = {});
  TweenHandle RotateLocal(GameObject* target, const quat& to, float duration,
                          EaseType ease = EaseType::Linear, std::function<void()> onComplete = {});
  TweenHandle Scale(GameObject* target, const vec3& to, float duration, EaseType ease = EaseType::Linear,
                    std::function<void()> onComplete = {});
  // A float from `from` to `to`, handed to `apply` each frame; `owner` (may be
  // null) ends it when destroyed.
  TweenHandle Value(Object* owner, float from, float to, float duration, std::function<void(float)> apply,
                    EaseType ease = EaseType::Linear, std::function<void()> onComplete = {});

  void Kill(TweenHandle h, bool complete = false);
  void KillAll(const Object* target);  // every tween of that target
  bool IsActive(TweenHandle h) const;
  size_t Count() const;
  void Update(float deltaTime);
  void Clear() { tweens_.clear(); }

 private:
  struct Item {
    uint64_t id = 0;
    TweenProperty property = TweenProperty::Position;
    Handle target;
    bool hasTarget = false;
    vec3 fromV{0.0f}, toV{0.0f};
    quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
    float fromF = 0, toF = 0;
    std::function<void(float)> apply;
    float duration = 0, elapsed = 0;
    EaseType ease = EaseType::Linear;
    std::function<void()> onComplete;
    bool dead = false;
  };
  TweenHandle Add(Item item);
  TweenHandle AddRotation(TweenProperty property, GameObject* target, const quat& to, float duration,
                          EaseType ease, std::function<void()> onComplete);
  void Apply(Item& it, float k);

  std::vector<Item> tweens_;
  uint64_t nextId_ = 1;
};

}  // namespace eng
