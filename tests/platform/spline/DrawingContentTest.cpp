// The game's drawings: every SVG in content/drawings imports cleanly and
// meets the authoring rules. With PANCAKE_DRAWING_PREVIEW=DIR set, each
// finished pancake is also written to DIR as a top-down PNG (plus a contact
// sheet of all of them) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/core/Log.h"
#include "platform/render/Png.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/DrawingModel.h"
#include "platform/spline/DrawingRaster.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / "../../../content";

struct ContentDrawings : ::testing::Test {
  std::vector<eng::PaletteEntry> palette;
  std::vector<eng::Drawing> drawings;
  std::vector<std::string> errors, warnings;
  int sink = 0;
  void SetUp() override {
    sink = eng::Log::AddSink([this](eng::LogLevel l, std::string_view t) {
      if (l != eng::LogLevel::Info) warnings.emplace_back(t);
    });
    ASSERT_TRUE(eng::LoadPalette((kContent / "palette.json").string(), palette, errors));
    eng::DrawingImportOptions o;
    o.palette = palette;
    drawings = eng::ImportDrawings((kContent / "drawings").string(), o, errors);
  }
  void TearDown() override { eng::Log::RemoveSink(sink); }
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
      for (const eng::vec3& p : l.bezierPoints) EXPECT_LE(glm::length(p), 2.5f + 0.6f);
    }
    EXPECT_FALSE(d.lines.empty() || d.lines.front().isFill()) << "the first line is painted as an outline";
    EXPECT_TRUE(outline && fill);
    EXPECT_GE(colours.size(), 3u);
  }
}

TEST_F(ContentDrawings, ModelsTriangulateAndShowTheirColours) {
  const char* dir = std::getenv("PANCAKE_DRAWING_PREVIEW");
  std::vector<eng::Texture> pictures;
  for (const eng::Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    warnings.clear();
    const std::vector<eng::ModelPart> parts = eng::BuildModelParts(d, {});
    for (auto& w : warnings) ADD_FAILURE() << w;  // a fill that fell back to a fan
    const eng::Texture t = spline_test::RasterizeModel(parts, 200);
    // Every line's colour is visible from above somewhere.
    for (const eng::DrawingLine& l : d.lines) {
      int seen = 0;
      const auto& px = t.pixels();
      for (size_t i = 0; i < px.size(); i += 4) {
        const float r = px[i] / 255.0f, g = px[i + 1] / 255.0f, b = px[i + 2] / 255.0f;
        // Shading scales a colour by 0.6 to 1: compare hue by ratios.
        const float s = std::max({r, g, b}) /
                        std::max({l.material->color.r, l.material->color.g, l.material->color.b, 0.01f});
        if (std::abs(r - l.material->color.r * s) < 0.03f && std::abs(g - l.material->color.g * s) < 0.03f &&
            std::abs(b - l.material->color.b * s) < 0.03f && s > 0.55f && s < 1.05f)
          ++seen;
      }
      EXPECT_GT(seen, 20) << l.id << " (" << l.materialName << ") is hidden";
    }
    if (dir) {
      std::string err;
      EXPECT_TRUE(eng::WritePng(std::string(dir) + "/" + d.name + ".png",
                                spline_test::RasterizeModel(parts, 400), err))
          << err;
      pictures.push_back(t);
    }
  }
  if (dir) {
    std::string err;
    EXPECT_TRUE(eng::WritePng(std::string(dir) + "/all.png", spline_test::ContactSheet(pictures, 6), err))
        << err;
  }
}

}  // namespace
