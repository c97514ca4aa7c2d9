#pragma once
// The workbench scene's stage manager: calls methods by name at set game
// times, so that each tool shows its work in a run without input
// (`pancake --scene workbench`).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Binding.h"

struct WorkbenchStep {
  float at = 0;  // game seconds after the scene starts
  eng::UiBinding call;

  static void Register(eng::TypeRegistry& r);
};

class Workbench : public eng::Behaviour {
 public:
  std::vector<WorkbenchStep> steps;  // in time order
  int done = 0;                      // steps already called

  void Update() override;

  static void Register(eng::TypeRegistry& r);
};
