// Which paint discs the renderer may skip: only a disc of the kept one's
// colour and size that lies within a sixth of its size of it.
#include <gtest/gtest.h>

#include "app/Setup.h"
#include "drawing/PaintDiscs.h"

namespace {

struct DiscCase {
  const char* what;
  eng::vec3 offset;
  eng::Color color;
  float size;
  float scale;
  bool hidden;
};

TEST(PaintDiscs, OnlyNearDiscsOfTheSameColourAndSizeHide) {
  const eng::Color cream(1, 0.9f, 0.7f), cocoa(0.35f, 0.23f, 0.13f);
  const DiscCase cases[] = {
      {"on top of the kept disc", {0, 0, 0}, cream, 0.3f, 1, true},
      {"just inside a sixth", {0.044f, 0, 0}, cream, 0.3f, 1, true},
      {"just outside a sixth", {0.046f, 0, 0}, cream, 0.3f, 1, false},
      {"another colour", {0.01f, 0, 0}, cocoa, 0.3f, 1, false},
      {"a bigger disc", {0.01f, 0, 0}, cream, 0.31f, 1, false},
      // Positions are in the system's space, sizes in the world's.
      {"a system scaled up", {0.02f, 0, 0}, cream, 0.3f, 2, true},
      {"too far in a scaled system", {0.03f, 0, 0}, cream, 0.3f, 2, false},
  };
  for (const DiscCase& c : cases) {
    eng::Particle kept, p;
    kept.startColor = cream;
    p.startColor = c.color;
    p.position = c.offset;
    EXPECT_EQ(PaintDiscHidden(kept, 0.3f, p, c.size, c.scale), c.hidden) << c.what;
  }
}

// The app plugs the rule into the renderer with the rest of the game.
TEST(PaintDiscs, RegisteringTheGameInstallsTheRule) {
  app::RegisterAllTypes();
  EXPECT_EQ(eng::ParticleSystemRenderer::hiddenDisc, &PaintDiscHidden);
}

}  // namespace
