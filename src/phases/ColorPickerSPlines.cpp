/*
 * Exposes a line's paint material and its two colours to the type registry as named fields.
 */
#include "phases/ColorPickerSPlines.h"

void ColorPickerSPlines::Register(eng::TypeRegistry& r) {
  r.Component<ColorPickerSPlines>("ColorPickerSPlines")
      .field("splineMat", &ColorPickerSPlines::splineMat)
      .field("upperMainColor", &ColorPickerSPlines::upperMainColor)
      .field("lowerShadowColor", &ColorPickerSPlines::lowerShadowColor);
}
