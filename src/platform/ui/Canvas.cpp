/*
 * Computes the window-to-canvas scale and keeps one process-wide list of the enabled canvases.
 * OnEnable appends to the list, while OnDisable, OnDestroy and the destructor all erase from it,
 * so whichever runs first is enough and the others find nothing.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace eng {

namespace {
std::vector<Canvas*>& List() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

// Blends in log2 space: at twice the reference width, the same height and a match of 0.5, the logs
// 1 and 0 give 2^0.5, about 1.41.
float Canvas::ScaleFor(vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * m);
}

Canvas::~Canvas() { std::erase(List(), this); }

void Canvas::OnEnable() {
  auto& l = List();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void Canvas::OnDisable() { std::erase(List(), this); }
void Canvas::OnDestroy() { std::erase(List(), this); }

const std::vector<Canvas*>& Canvas::Enabled() { return List(); }

void Canvas::Register(TypeRegistry& r) {
  r.Component<Canvas>("Canvas")
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace eng
