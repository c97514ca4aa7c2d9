#pragma once
// On every path object of a drawing: the line's paint material. The drawing's
// material is its design colour; colour-pick mode overwrites it.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

class ColorPickerSPlines : public eng::Component {
 public:
  std::shared_ptr<eng::Material> splineMat;
  eng::Color upperMainColor;
  eng::Color lowerShadowColor;

  static void Register(eng::TypeRegistry& r);
};
