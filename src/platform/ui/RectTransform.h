#pragma once
// Placement of an interface element inside its parent's rectangle: anchors
// (fractions of the parent), a pivot (fraction of the element), an anchored
// position and a size delta, in canvas units (1080 x 1920 reference pixels).
//
// The anchored position is the object's local position (x, y): tweens and
// animation clips that move the local position move the element. The local
// rotation about Z and the local scale (x, y) turn and scale the element
// around its pivot. Units are reference pixels, Y up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class TypeRegistry;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // lower-left corner and size
  vec2 min() const { return {x, y}; }
  vec2 max() const { return {x + w, y + h}; }
  vec2 size() const { return {w, h}; }
  vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
  bool operator==(const Rect&) const = default;
};

// Where a child sits in its parent's local space.
struct RectPlacement {
  vec2 origin{0.0f};  // the child's pivot, in the parent's local space
  Rect rect;          // the child's rectangle in its own local space (pivot at 0, 0)
};

class RectTransform : public Component {
 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 sizeDelta{100.0f, 100.0f};

  vec2 anchoredPosition() const;
  void anchoredPosition(vec2 p);
  // Anchors at the parent's corners and no offsets.
  void Stretch();

  // The layout pass fills these in: the rectangle in local units, the map
  // from local units to window pixels, and the scissor (x, y, w, h; zero
  // size: none) of the element.
  const Rect& rect() const { return rect_; }
  const mat3& toScreen() const { return toScreen_; }
  vec4 clip() const { return clip_; }
  // Window-pixel corners: lower-left, upper-left, upper-right, lower-right.
  void GetScreenCorners(vec2 out[4]) const;
  // Whether a window point falls inside the element (as last laid out).
  bool ContainsScreenPoint(vec2 p) const;
  int layoutFrame() const { return layoutFrame_; }

  static RectPlacement Place(const Rect& parent, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                             vec2 anchoredPosition, vec2 sizeDelta);
  static void Register(TypeRegistry& r);

 private:
  friend class UiSystem;
  Rect rect_;
  mat3 toScreen_{1.0f};
  vec4 clip_{0.0f};
  int layoutFrame_ = -1;
};

inline vec2 Apply(const mat3& m, vec2 p) { return vec2(m * vec3(p, 1.0f)); }

}  // namespace eng
