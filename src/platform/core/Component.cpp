/*
 * Connects a component to its engine's scheduler and to its registered type. Timed calls and
 * sequences go to the scheduler of the scene's engine, or of the current engine while the
 * component has no scene. Calls by name look the method up in the type information first, and
 * CallMethod passes sequences on to StartCoroutine.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

namespace {
Engine& EngineOf(const Component* c) {
  Scene* s = c->scene();
  return s ? s->engine() : Engine::Current();
}
}  // namespace

Engine& Component::engine() const { return EngineOf(this); }
Time& Component::time() const { return EngineOf(this).time(); }

// Needs an attached component: unlike scene() and name(), it does not check for a missing object.
Transform& Component::transform() const { return gameObject_->transform(); }
Scene* Component::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }
const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name : none;
}

const TypeInfo* Component::type() const {
  // typeid on the object gives its most derived type. A failed lookup is not cached, so a type
  // registered later is still found.
  if (!type_) type_ = TypeRegistry::Get().Find(std::type_index(typeid(*this)));
  return type_;
}

uint8_t Component::contactCalls() const {
  const TypeInfo* t = type();
  return t ? t->contacts : contacts_;
}

void Component::enabled(bool e) {
  // Setting the same state again does nothing, so the scene hears only of real changes, after the
  // flag has been updated.
  if (enabled_ == e) return;
  enabled_ = e;
  if (Scene* s = scene()) s->SetComponentEnabled(this, e);
}

void Component::Invoke(std::string_view method, float delay) {
  EngineOf(this).scheduler().Invoke(this, std::string(method), delay);
}
void Component::InvokeRepeating(std::string_view method, float delay, float interval) {
  EngineOf(this).scheduler().Invoke(this, std::string(method), delay, interval);
}
void Component::CancelInvoke(std::string_view method) {
  // An empty name reaches the scheduler as "cancel everything", which is what the overload without
  // arguments sends, so it is stopped here.
  if (method.empty()) return;
  EngineOf(this).scheduler().CancelInvoke(this, method);
}
void Component::CancelInvoke() { EngineOf(this).scheduler().CancelInvoke(this, {}); }
bool Component::IsInvoking(std::string_view method) const {
  return EngineOf(this).scheduler().IsInvoking(this, method);
}

SequenceHandle Component::StartCoroutine(std::string_view method, const MethodArg& arg) {
  const TypeInfo* t = type();
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  // Checked before activity, so a wrong name is reported as an error even on an inactive object.
  if (!m || !m->isSequence) {
    Log::Error("StartCoroutine: " + name() + " has no sequence " + std::string(method));
    return {};
  }
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("StartCoroutine: " + name() + " is inactive; " + std::string(method) + " not started");
    return {};
  }
  return EngineOf(this).scheduler().Start(this, std::string(method), m->start(*this, arg));
}

SequenceHandle Component::StartCoroutine(Sequence seq, std::string_view name) {
  // A refused sequence is dropped, not kept for when the object becomes active.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("StartCoroutine: " + this->name() + " is inactive; sequence not started");
    return {};
  }
  return EngineOf(this).scheduler().Start(this, std::string(name), std::move(seq));
}

void Component::StopCoroutine(std::string_view method) { EngineOf(this).scheduler().Stop(this, method); }
void Component::StopCoroutine(SequenceHandle h) { EngineOf(this).scheduler().Stop(h); }
void Component::StopAllCoroutines() { EngineOf(this).scheduler().StopAll(this); }

bool Component::CallMethod(std::string_view method, const MethodArg& arg) {
  const TypeInfo* t = type();
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  if (!m) return false;
  // True means the method was found: a sequence refused because its object is inactive still
  // counts.
  if (m->isSequence) {
    StartCoroutine(method, arg);
  } else {
    m->call(*this, arg);
  }
  return true;
}

}  // namespace eng
