#pragma once
// The first level's hint: a hand that presses and holds (or drags), with a short text
// ("hold to paint", or "drag to paint" in finger-drawing mode), shown through
// the hint object on the same object until the player first paints. Later
// levels never show it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

class PaintHint : public eng::Behaviour {
 public:
  // Level data.
  eng::Ref<eng::Text> hintText;
  std::string holdText = "HOLD TO PAINT";
  std::string dragText = "DRAG TO PAINT";
  static constexpr const char* kHoldKey = "HOLD_TO_PAINT";
  static constexpr const char* kDragKey = "DRAG_TO_PAINT";
  // Run-time state.
  bool shown = false;

  void Start() override;
  void OnEnable() override;

  static void Register(eng::TypeRegistry& r);

 private:
  bool waitingForColour_ = false;
  void Painted(float distance, bool painting);
  void ColourPicked();
  void Show(bool on);
};
