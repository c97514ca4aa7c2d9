#pragma once
// The root of a screen: scales a reference resolution (1080 x 1920 by
// default) to the window and orders screens by `sortingOrder` (higher on
// top; equal orders keep the order in which the canvases were enabled).
// A canvas below another canvas is an ordinary element of the outer one.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class TypeRegistry;

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  vec2 referenceResolution{1080.0f, 1920.0f};
  // 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.5f;

  // Window pixels per canvas unit for a window of this size.
  float ScaleFor(vec2 screenSize) const;
  float scaleFactor() const { return scale_; }  // as of the last layout

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Enabled canvases in enabling order (all scenes).
  static const std::vector<Canvas*>& Enabled();
  static void Register(TypeRegistry& r);

 private:
  friend class UiSystem;
  float scale_ = 1;
};

}  // namespace eng
