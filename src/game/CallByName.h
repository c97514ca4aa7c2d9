#pragma once
// Calls by method name to behaviours the game does not build yet (the praise
// text, the splatter helper, analytics events still to come). A missing
// method is logged once per type and name, so that a call that silently
// stops working shows up in game.log without flooding it every frame.
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/MethodArg.h"
#include "platform/core/TypeRegistry.h"

// True when `target` had the method; a null target does nothing.
inline bool CallByName(eng::Component* target, std::string_view method, const eng::MethodArg& arg = {}) {
  if (!target) return false;
  if (target->CallMethod(method, arg)) return true;
  static std::set<std::string, std::less<>> logged;
  const std::string typeName =
      target->type() ? target->type()->name : std::string("an unregistered component");
  std::string key = typeName + "." + std::string(method);
  if (logged.insert(std::move(key)).second)
    eng::Log::Warning("no method " + std::string(method) + " on " + typeName);
  return false;
}
