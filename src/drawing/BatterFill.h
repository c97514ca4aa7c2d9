#pragma once
// On a paint effect: while it paints a fill line, batter also runs from the
// line's centre out to the dispenser, so that going once round the line
// covers the shape it encloses (a fan swept by the dispenser). The discs
// stop half a disc short of the dispenser and go only where the shape is,
// so the fill stays inside the line even when the centre lies outside a
// curved shape (every point of the shape is on a ray from the centre to some
// point of the line beyond it).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

// A closed outline seen from above (the last point joins the first), with
// the questions a fill asks of it. Outlines run to a thousand points: a grid
// over them lists the edges that reach into each cell, and each row of
// cells the edges that span its heights, so a test looks at the edges near
// the point only. The lists lie in two flat arrays, as a line change builds
// the grid in the middle of play.
class FillOutline {
 public:
  // At least one point; cells are at least `minCell` wide.
  FillOutline(std::vector<eng::vec2> points, float minCell);

  // Even-odd rule.
  bool Inside(const eng::vec2& q) const;
  float EdgeDistance(const eng::vec2& q) const;
  // Some edge nearer q than `limit` (as EdgeDistance(q) < limit).
  bool NearEdge(const eng::vec2& q, float limit) const;

 private:
  int Column(float x) const;
  int Row(float y) const;

  std::vector<eng::vec2> points_;
  eng::vec2 min_{0.0f}, max_{0.0f};
  float cell_ = 1;
  int columns_ = 0, rows_ = 0;
  // List k holds edges[start[k]] up to edges[start[k + 1]].
  std::vector<uint32_t> cellStart_, cellEdges_;  // by cell, row by row
  std::vector<uint32_t> rowStart_, rowEdges_;    // by row
};

class BatterFill : public eng::Behaviour {
 public:
  float fillSize = 0.4f;  // diameter of the inner discs
  float fanStep = 0.08f;  // dispenser travel between two fans

  void Start() override;
  void LateUpdate() override;

  static void Register(eng::TypeRegistry& r);

 private:
  void Fan(eng::ParticleSystem& ps, const eng::vec3& to, float step);
  bool active_ = false;
  eng::vec3 centre_{0.0f};
  eng::vec3 last_{0.0f};
  bool hasLast_ = false;
  bool centreDone_ = false;
  // The line's vertices seen from above (x, z), taken at the start; the
  // outline's grid is built at the first fan, as a last line's first
  // effect is replaced before it paints.
  std::vector<eng::vec2> line_;
  float minCell_ = 1;
  std::optional<FillOutline> outline_;
  int fans_ = 0;
};
