#pragma once
// A call set in content: a target object (optionally one component type on
// it), a method registered in the type registry, and an optional argument.
//
//   {"target": "HUD/Shop", "component": "Shop", "method": "SelectPage",
//    "argument": "Int", "intValue": 2}
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Object.h"

namespace eng {

class TypeRegistry;

enum class BindingArg : int { None = 0, Bool, Int, Float, String, Object };

struct UiBinding {
  Ref<GameObject> target;
  std::string component;  // empty: every component of the target that has the method
  std::string method;
  BindingArg argument = BindingArg::None;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  Ref<GameObject> objectValue;

  // The fixed argument; monostate when there is none.
  MethodArg Argument() const;
  // Calls the method. Value events (toggle, drop-down, page) pass their value
  // as `dynamicArg`, used when no fixed argument is set. A destroyed target
  // does nothing; a target without the method logs an error. Returns the
  // number of calls made.
  int Invoke(const MethodArg& dynamicArg = {}) const;

  static void Register(TypeRegistry& r);
};

// Calls each binding in order; the list is copied first so a call may edit it.
void InvokeBindings(const std::vector<UiBinding>& bindings, const MethodArg& dynamicArg = {});

}  // namespace eng
