#pragma once
// Pointer events of the interface. A component that implements
// PointerHandler receives the events of the element it sits on: the
// topmost graphic under the pointer that catches it, or the nearest object
// above that graphic with an enabled handler.
#include "platform/core/Math.h"

namespace eng {

struct PointerEventData {
  vec2 position{0.0f};       // window pixels
  vec2 pressPosition{0.0f};  // where the press began
  bool byPath = false;       // a scripted press of an element by its path
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // Down and up on the same element, without a drag in between.
  virtual void OnPointerClick(const PointerEventData&) {}
};

// Receives drags that start on it or on anything below it (scroll views).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&, vec2 /*deltaPixels*/) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace eng
