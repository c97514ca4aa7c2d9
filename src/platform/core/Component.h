#pragma once
// Behaviour attached to a game object. Every callback is optional; the scene
// calls them in the order of the engine's frame loop (see Engine.h).
#include <string>
#include <string_view>
#include <type_traits>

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

// The frame ticks a component answers, one bit each.
enum TickBits : uint8_t { kFixedTick = 1, kUpdateTick = 2, kLateTick = 4, kAllTicks = 7 };
// The contact callbacks a component answers, one bit each: the physics
// hands a touching pair's events only to those.
enum ContactBits : uint8_t {
  kTriggerEnterCall = 1,
  kTriggerStayCall = 2,
  kTriggerExitCall = 4,
  kCollisionEnterCall = 8,
  kAllContactCalls = 15
};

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
  inline bool isActiveAndEnabled() const;  // in GameObject.h: asked of every component, every frame
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // A type is ticked only where it overrides these (see TicksOf below).
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  // Physics and particles.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  // ContactBits of the four above that this component's type overrides.
  uint8_t contactCalls() const;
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

  GameObject* gameObject_ = nullptr;
  Subscriptions subscriptions_;
  mutable const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool pendingStart_ = false;
  uint8_t ticks_ = kAllTicks;            // of a type the registry does not know: from AddComponent<T>
  uint8_t contacts_ = kAllContactCalls;  // likewise
  uint8_t listed_ = 0;                   // tick lists it is logically in
  uint8_t stored_ = 0;                   // tick lists that hold a pointer to it
};

// The ticks type C answers: those that C, or a base of C below Component,
// overrides. The type registry records this for every registered type, so
// which components tick is fixed where types are registered and no call
// into a base class can change it. (&C::Update names Component's own
// function exactly when no class on the way declares one.)
template <class C>
constexpr uint8_t TicksOf() {
  uint8_t t = 0;
  if constexpr (!std::is_same_v<decltype(&C::FixedUpdate), void (Component::*)()>) t |= kFixedTick;
  if constexpr (!std::is_same_v<decltype(&C::Update), void (Component::*)()>) t |= kUpdateTick;
  if constexpr (!std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>) t |= kLateTick;
  return t;
}

// Likewise the contact callbacks C answers.
template <class C>
constexpr uint8_t ContactsOf() {
  uint8_t t = 0;
  if constexpr (!std::is_same_v<decltype(&C::OnTriggerEnter), void (Component::*)(Collider&)>)
    t |= kTriggerEnterCall;
  if constexpr (!std::is_same_v<decltype(&C::OnTriggerStay), void (Component::*)(Collider&)>)
    t |= kTriggerStayCall;
  if constexpr (!std::is_same_v<decltype(&C::OnTriggerExit), void (Component::*)(Collider&)>)
    t |= kTriggerExitCall;
  if constexpr (!std::is_same_v<decltype(&C::OnCollisionEnter), void (Component::*)(const Collision&)>)
    t |= kCollisionEnterCall;
  return t;
}

// The game's own behaviours (as opposed to the engine's renderers, colliders
// and cameras): "switch a world's behaviours off" means these.
class Behaviour : public Component {};

}  // namespace eng

// Users of Component.h get GameObject too; GameObject.h defines the template
// members that need both.
#include "platform/core/GameObject.h"
