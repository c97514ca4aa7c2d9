/*
 * Works out where an element sits in its parent from anchors, pivot, position and size delta, and
 * answers questions in window pixels. Place is pure arithmetic and stores nothing; the corner and
 * hit tests read the rectangle and matrix kept from the last layout, so a move shows in them only
 * after the next one.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

vec2 RectTransform::anchoredPosition() const { return vec2(transform().localPosition()); }

void RectTransform::anchoredPosition(vec2 p) {
  // Keeps the local z, which is not part of the anchored position.
  const vec3 lp = transform().localPosition();
  transform().localPosition(vec3(p, lp.z));
}

void RectTransform::Stretch() {
  anchorMin = vec2(0.0f);
  anchorMax = vec2(1.0f);
  sizeDelta = vec2(0.0f);
  anchoredPosition(vec2(0.0f));
}

void RectTransform::GetScreenCorners(vec2 out[4]) const {
  out[0] = Apply(toScreen_, rect_.min());
  out[1] = Apply(toScreen_, {rect_.x, rect_.y + rect_.h});
  out[2] = Apply(toScreen_, rect_.max());
  out[3] = Apply(toScreen_, {rect_.x + rect_.w, rect_.y});
}

bool RectTransform::ContainsScreenPoint(vec2 p) const {
  const float det = glm::determinant(toScreen_);
  // A zero scale leaves no inverse; such an element contains no point.
  if (det == 0) return false;
  return rect_.Contains(Apply(glm::inverse(toScreen_), p));
}

RectPlacement RectTransform::Place(const Rect& parent, vec2 aMin, vec2 aMax, vec2 pivot, vec2 pos,
                                   vec2 sizeDelta) {
  const vec2 lo = parent.min() + aMin * parent.size();
  const vec2 hi = parent.min() + aMax * parent.size();
  // Anchors 0 and 1 in a 1080 wide parent with a delta of -40 give 1040.
  const vec2 size = (hi - lo) + sizeDelta;
  RectPlacement p;
  // The anchored position measures from the point of the anchor box that
  // lines up with the pivot.
  p.origin = lo + (hi - lo) * pivot + pos;
  p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  return p;
}

void RectTransform::Register(TypeRegistry& r) {
  r.Component<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace eng
