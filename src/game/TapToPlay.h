#pragma once
// The tap-to-play panel: the first touch on it lets the level begin.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

class TapToPlay : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> tapToPlayCanvas;
  eng::Event<> OnColorPickedHandler;

  // The interface toolkit's pointer-down on the panel.
  void OnPointerDown();
  void ColorPickStartGame();

  static void Register(eng::TypeRegistry& r);
};
