/*
 * Holds the single screen overlay, created on first use.
 */
#include "platform/render/Draw2D.h"

namespace eng {

Overlay2D& Overlay2D::Get() {
  static Overlay2D o;
  return o;
}

}  // namespace eng
