#pragma once
// An entry of a level list: the drawing to paint and its finished model.
#include <string>

#include "platform/core/FieldType.h"

namespace eng {
class TypeRegistry;
}

struct PancakeItem {
  std::string Name;
  int pancakeIndex = 0;
  eng::TemplateRef splinePancake;
  eng::TemplateRef finalPancake;

  static void Register(eng::TypeRegistry& r);
};
