// The game's drawings: every SVG in content/drawings imports cleanly and
// meets the authoring rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/core/Log.h"
#include "platform/spline/Drawing.h"
#include "support/TestDrawing.h"

namespace {

// Found from this source file's own path: three levels up from tests/platform/spline, then into
// content. The source tree must therefore be present when the test runs.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / "../../../content";

struct ContentDrawings : test_drawing::ShippedDrawings {
  ContentDrawings() : ShippedDrawings(kContent) {}
};

TEST_F(ContentDrawings, ImportWithoutErrorsOrWarnings) {
  EXPECT_GE(palette.size(), 10u);
  for (auto& e : errors) ADD_FAILURE() << e;
  for (auto& w : warnings) ADD_FAILURE() << w;
  EXPECT_GE(drawings.size(), 28u);
}

TEST_F(ContentDrawings, FollowTheAuthoringRules) {
  for (const eng::Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    EXPECT_GE(d.lines.size(), 3u);
    EXPECT_LE(d.lines.size(), 10u);
    std::set<std::string> colours;
    // Each line sets one of the two flags through the conditional below, and a drawing must end up
    // with both.
    bool outline = false, fill = false;
    for (const eng::DrawingLine& l : d.lines) {
      SCOPED_TRACE(l.id);
      colours.insert(l.materialName);
      (l.isFill() ? fill : outline) = true;
      EXPECT_GE(l.length, 1.0f);
      // Fill lines become flat shapes, so they must close.
      if (l.isFill()) {
        EXPECT_TRUE(l.closed);
      }
      // Control points may lie outside the curve they shape, so they get 0.6 on top of the pan's
      // radius of 2.5.
      for (const eng::vec3& p : l.bezierPoints) EXPECT_LE(glm::length(p), 2.5f + 0.6f);
    }
    // Emptiness is tested first because front() on an empty list is undefined, and the size check
    // above does not stop the test.
    EXPECT_FALSE(d.lines.empty() || d.lines.front().isFill()) << "the first line is painted as an outline";
    EXPECT_TRUE(outline && fill);
    EXPECT_GE(colours.size(), 3u);
  }
}

}  // namespace
