/*
 * Turns stored bindings into method calls on game objects. Each call settles the argument, then
 * sends it to the whole object or to one component of a named type, and logs an error when the
 * receiver or method is not found.
 */
#include "platform/ui/Binding.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

// The tag alone decides which field counts: with Int, intValue 3 and stringValue x, the result is
// 3.
MethodArg UiBinding::Argument() const {
  switch (argument) {
    case BindingArg::None:
      return {};
    case BindingArg::Bool:
      return boolValue;
    case BindingArg::Int:
      return intValue;
    case BindingArg::Float:
      return floatValue;
    case BindingArg::String:
      return stringValue;
    case BindingArg::Object:
      return static_cast<Object*>(objectValue.get());
  }
  return {};
}

int UiBinding::Invoke(const MethodArg& dynamicArg) const {
  GameObject* g = target.get();
  // An unset or destroyed target and an empty method name are passed over without a log line.
  if (!g || g->IsDestroyed() || method.empty()) return 0;
  // A fixed argument wins over the caller's, which is used only when the tag is None.
  const MethodArg arg = argument == BindingArg::None ? dynamicArg : Argument();
  if (component.empty()) {
    const int calls = g->SendMessage(method, arg);
    if (calls == 0) Log::Error("binding: " + g->name + " has no method " + method);
    return calls;
  }
  const TypeInfo* wanted = TypeRegistry::Get().Find(component);
  if (!wanted) {
    Log::Error("binding: unknown component type " + component + " for " + g->name + "." + method);
    return 0;
  }
  for (size_t i = 0; i < g->components().size(); ++i) {
    Component* c = g->components()[i].get();
    // The first live component that matches decides; if it lacks the method, later ones of the
    // same type are not tried.
    if (c->IsDestroyed() || !c->type() || !c->type()->IsA(wanted)) continue;
    if (c->CallMethod(method, arg)) return 1;
    Log::Error("binding: " + component + " on " + g->name + " has no method " + method);
    return 0;
  }
  Log::Error("binding: " + g->name + " has no component " + component);
  return 0;
}

void InvokeBindings(const std::vector<UiBinding>& bindings, const MethodArg& dynamicArg) {
  // A called method may change the list that holds these bindings, so the loop walks a copy.
  const std::vector<UiBinding> copy = bindings;
  for (const UiBinding& b : copy) b.Invoke(dynamicArg);
}

void UiBinding::Register(TypeRegistry& r) {
  r.Enum<BindingArg>("BindingArg",
                     {{"None", 0}, {"Bool", 1}, {"Int", 2}, {"Float", 3}, {"String", 4}, {"Object", 5}});
  r.Record<UiBinding>("UiBinding")
      .field("target", &UiBinding::target)
      .field("component", &UiBinding::component)
      .field("method", &UiBinding::method)
      .field("argument", &UiBinding::argument)
      .field("boolValue", &UiBinding::boolValue)
      .field("intValue", &UiBinding::intValue)
      .field("floatValue", &UiBinding::floatValue)
      .field("stringValue", &UiBinding::stringValue)
      .field("objectValue", &UiBinding::objectValue)
      .calls({"target", "component", "method", "argument"});
}

}  // namespace eng
