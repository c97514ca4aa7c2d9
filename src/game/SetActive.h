#pragma once
// Switching an object on or off through a reference that may have gone
// null: a missing object means the step does nothing.
#include "platform/core/GameObject.h"

inline void SetActive(const eng::Ref<eng::GameObject>& g, bool on) {
  if (eng::GameObject* o = g.get()) o->SetActive(on);
}
