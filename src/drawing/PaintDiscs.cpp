/*
 * Decides whether a disc can be skipped, by comparing it with the last kept one in colour, size
 * and distance.
 */
#include "drawing/PaintDiscs.h"

#include <algorithm>
#include <cmath>

bool PaintDiscHidden(const eng::Particle& kept, float keptSize, const eng::Particle& p, float size,
                     float scale) {
  // The sizes must differ by less than 2 percent of this disc's size. A disc of size zero fails
  // this test and so is never reported hidden.
  if (p.startColor != kept.startColor || std::abs(size - keptSize) >= 0.02f * size) return false;
  const eng::vec3 d = p.position - kept.position;
  // For size 0.4 and scale 2 the limit is 0.15 * 0.4 / 2 = 0.03. The floor on scale prevents a
  // division by zero.
  const float near = 0.15f * size / std::max(scale, 1e-6f);
  return glm::dot(d, d) < near * near;
}
