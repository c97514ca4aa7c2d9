#pragma once
// Activates one of its children, drawn at random when it starts: a level
// shows one of several alternative obstacles.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SelectRandomEnemy : public eng::Behaviour {
 public:
  void Start() override;

  static void Register(eng::TypeRegistry& r);
};
