#pragma once
// A panel for developers, out of a player's way: Tab opens and closes it.
// It holds the A/B variant drop-down; opening it shows the stored variant.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Dropdown;
}

class DeveloperPanel : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> panel;
  eng::Ref<eng::Dropdown> variants;  // becomes the A/B manager's drop-down

  void Start() override;
  void Update() override;
  void Toggle();
  void VariantChosen(int index);
  static void Register(eng::TypeRegistry& r);
};
