#pragma once
// A marker that level content puts on obstacle parts; it has no behaviour.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class EnemyTipManager : public eng::Behaviour {
 public:
  static void Register(eng::TypeRegistry& r);
};
