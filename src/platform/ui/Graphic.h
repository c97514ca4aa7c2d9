#pragma once
// Something drawn on a canvas: images, raw images, texts. A graphic with
// `raycastTarget` catches the pointer over its rectangle.
#include "platform/core/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class TypeRegistry;
class Selectable;

// What a graphic needs to emit its triangles.
struct GraphicContext {
  DrawList& list;
  const mat3& toScreen;  // local units to window pixels
  const Rect& rect;      // the element in local units
  vec4 clip;
  float pixelsPerUnit;  // window pixels per local unit
  float canvasScale;    // window pixels per canvas unit, without the elements' own scales
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  virtual void Emit(GraphicContext& ctx) = 0;
  // The colour as drawn: `color` times the tint of the button or toggle
  // that uses this graphic as its target.
  Color DrawColor() const;
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

  static void Register(TypeRegistry& r);

 private:
  friend class Selectable;
  Ref<Selectable> driver_;
};

inline Color operator*(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace eng
