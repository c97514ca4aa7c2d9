#pragma once
// Behaviour attached to a game object. Every callback is optional; the scene
// calls them in the order of the engine's frame loop (see Engine.h).
#include <string>
#include <string_view>

#include "platform/core/MethodArg.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/core/Subscriptions.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;
struct Collision;
struct TypeInfo;
class Time;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  Scene* scene() const;
  const std::string& name() const;
  const TypeInfo* type() const;
  // The engine of this component's scene (or the current one while detached).
  Engine& engine() const;
  Time& time() const;

  bool enabled() const { return enabled_; }
  void enabled(bool e);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { ticks_ &= ~kFixed; }
  virtual void Update() { ticks_ &= ~kUpdate; }
  virtual void LateUpdate() { ticks_ &= ~kLate; }
  virtual void OnDestroy() {}
  // Physics and particles.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnParticleTrigger() {}
  // Application.
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}

  // Delayed calls by method name, in game seconds.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float interval);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Timed sequences. By name, the method must be registered as a sequence.
  SequenceHandle StartCoroutine(std::string_view method, const MethodArg& arg = {});
  SequenceHandle StartCoroutine(Sequence seq, std::string_view name = {});
  void StopCoroutine(std::string_view method);
  void StopCoroutine(SequenceHandle h);
  void StopAllCoroutines();

  // Calls a registered method of this component by name; false if it has none.
  bool CallMethod(std::string_view method, const MethodArg& arg = {});

  template <class T>
  T* GetComponent() const;

  // Subscribes `method` of this component to `event` until the component is
  // next disabled or destroyed (see Subscriptions.h).
  template <class C, class... A>
  void Listen(Event<A...>& event, void (C::*method)(A...)) {
    subscriptions_.Add(event, static_cast<C*>(this), method);
  }
  bool listening() const { return !subscriptions_.empty(); }

 private:
  friend class GameObject;
  friend class Scene;

  enum : uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };
  GameObject* gameObject_ = nullptr;
  Subscriptions subscriptions_;
  mutable const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool pendingStart_ = false;
  uint8_t ticks_ = kFixed | kUpdate | kLate;  // which ticks the type still answers
  uint8_t listed_ = 0;                        // tick lists it is logically in
  uint8_t stored_ = 0;                        // tick lists that hold a pointer to it
};

// The game's own behaviours (as opposed to the engine's renderers, colliders
// and cameras): "switch a world's behaviours off" means these.
class Behaviour : public Component {};

}  // namespace eng

// Users of Component.h get GameObject too; GameObject.h defines the template
// members that need both.
#include "platform/core/GameObject.h"
