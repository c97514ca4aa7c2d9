#pragma once
// On a paint effect: while it paints a fill line, batter also runs from the
// line's centre out to the dispenser, so that going once round the line
// covers the shape it encloses (a fan swept by the dispenser). The discs
// stop half a disc short of the dispenser and go only where the shape is,
// so the fill stays inside the line even when the centre lies outside a
// curved shape (every point of the shape is on a ray from the centre to some
// point of the line beyond it).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

class BatterFill : public eng::Behaviour {
 public:
  float fillSize = 0.4f;  // diameter of the inner discs
  float fanStep = 0.08f;  // dispenser travel between two fans

  void Start() override;
  void LateUpdate() override;

  static void Register(eng::TypeRegistry& r);

 private:
  void Fan(eng::ParticleSystem& ps, const eng::vec3& to, float step);
  bool Inside(const eng::vec2& q) const;
  float EdgeDistance(const eng::vec2& q) const;
  // Some edge nearer q than `limit` (as EdgeDistance(q) < limit).
  bool NearEdge(const eng::vec2& q, float limit) const;
  // Outlines run to a thousand vertices: a grid over them lists the edges
  // that reach into each cell, and each row of cells the edges that span
  // its heights, so a test looks at the edges near the point only.
  void BuildGrid();
  int Column(float x) const;
  int Row(float y) const;
  eng::vec2 gridMin_{0.0f}, gridMax_{0.0f};
  float cell_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<uint32_t>> cellEdges_;  // by cell, row by row
  std::vector<std::vector<uint32_t>> rowEdges_;   // by row
  bool active_ = false;
  eng::vec3 centre_{0.0f};
  eng::vec3 last_{0.0f};
  bool hasLast_ = false;
  bool centreDone_ = false;
  std::vector<eng::vec2> outline_;  // the line's vertices seen from above (x, z)
  int fans_ = 0;
};
