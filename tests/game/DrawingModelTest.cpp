// The finished pancake of a drawing: a base disc and one part per line in
// painting order, fill shapes and ribbons of the right size, and every model
// of the shipped drawings showing each line's colour from above. With
// PANCAKE_DRAWING_PREVIEW=DIR set, each finished pancake is also written to
// DIR as a top-down PNG (plus a contact sheet of all of them) for a person to
// look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "DrawingRaster.h"
#include "drawing/DrawingModel.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Png.h"
#include "platform/spline/Drawing.h"
#include "support/TestDrawing.h"

namespace {

using eng::vec3;

struct DrawingModel : ::testing::Test {
  eng::Drawing drawing;
  void SetUp() override {
    eng::DrawingImportOptions o;
    o.palette = test_drawing::Palette();
    std::vector<std::string> errors;
    ASSERT_TRUE(eng::ParseDrawing(test_drawing::kApple, "test.svg", "Test", o, drawing, errors));
  }
};

float TopArea(const eng::Mesh& m) {
  float a = 0;
  for (const auto& sm : m.submeshes)
    for (size_t t = 0; t + 2 < sm.size(); t += 3) {
      const vec3 n = glm::cross(m.positions[sm[t + 1]] - m.positions[sm[t]],
                                m.positions[sm[t + 2]] - m.positions[sm[t]]);
      if (n.y > 0) a += n.y / 2;
    }
  return a;
}

float MaxY(const eng::Mesh& m) { return m.boundsMax().y; }

TEST_F(DrawingModel, PartsFollowTheLinesInPaintingOrder) {
  const auto parts = BuildModelParts(drawing, {});
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0].name, "Exclude");  // the base pancake
  for (size_t i = 0; i < drawing.lines.size(); ++i) {
    EXPECT_EQ(parts[i + 1].name, drawing.lines[i].id);
    EXPECT_EQ(parts[i + 1].material, drawing.lines[i].material);
    EXPECT_GT(parts[i + 1].mesh->triangleCount(), 0u);
  }
  // Each fill lies above the ones before.
  EXPECT_GT(MaxY(*parts[4].mesh), MaxY(*parts[3].mesh));
  EXPECT_GT(parts[3].mesh->boundsMin().y, parts[0].mesh->boundsMax().y - 1e-6f);
}

TEST_F(DrawingModel, FillShapesCoverTheirAreaAndRibbonsTheirWidth) {
  const auto parts = BuildModelParts(drawing, {});
  // BodyFill: 60 x 30 file units at 0.05 a unit.
  EXPECT_NEAR(TopArea(*parts[3].mesh), 3.0f * 1.5f, 0.01f);
  // A concave shape: an L of three unit squares.
  const std::vector<vec3> ell = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}, {0, 0, 0}};
  bool ok = false;
  const auto m = MakeFillShape(ell, 0.1f, 0.01f, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NEAR(TopArea(*m), 3.0f, 1e-4f);
  // Clockwise outlines work too.
  EXPECT_NEAR(TopArea(*MakeFillShape({ell.rbegin(), ell.rend()}, 0.1f, 0.01f)), 3.0f, 1e-4f);
  // A figure eight crosses itself: still a shape, but flagged.
  const std::vector<vec3> eight = {{0, 0, 0}, {2, 0, 2}, {2, 0, 0}, {0, 0, 2}};
  MakeFillShape(eight, 0, 0.01f, &ok);
  EXPECT_FALSE(ok);

  const auto ribbon = MakeBatterRibbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 0.2f, 0.05f, 0.01f);
  EXPECT_NEAR(ribbon->boundsMin().z, -0.1f, 1e-4f);
  EXPECT_NEAR(ribbon->boundsMax().z, 0.1f, 1e-4f);
  EXPECT_NEAR(ribbon->boundsMax().y, 0.06f, 1e-4f);
  EXPECT_NEAR(ribbon->boundsMin().x, -0.1f, 1e-3f);  // the round cap
}

// Concave outlines whose corners block each other's ears until clipping
// takes the blocking corners away: every triangle of the top must lie inside
// the outline, and together they cover its area once.
TEST(FillShape, ConcaveOutlinesAreCutIntoTrianglesInsideThem) {
  auto comb = [] {  // teeth pointing up from a bar
    std::vector<vec3> v = {{0, 0, 0}, {9, 0, 0}};
    for (int t = 4; t >= 0; --t) {
      const float x = 2.0f * static_cast<float>(t);
      v.insert(v.end(), {{x + 1, 0, 1}, {x + 1, 0, 3}, {x, 0, 3}, {x, 0, 1}});
    }
    v.erase(v.end() - 1);  // the last tooth's foot is the start
    return v;
  };
  auto star = [] {
    std::vector<vec3> v;
    for (int i = 0; i < 14; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 14, r = i % 2 ? 1.0f : 0.35f;
      v.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    return v;
  };
  // Corners on straight runs, and a run that folds back into a slot.
  const std::vector<vec3> slotted = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 3}, {2, 0, 3},
                                     {2, 0, 1}, {1, 0, 1}, {1, 0, 3}, {0, 0, 3}, {0, 0, 2}, {0, 0, 1}};
  const std::vector<vec3> zigzag = {{0, 0, 0}, {1, 0, 2}, {2, 0, 0}, {3, 0, 2},
                                    {4, 0, 0}, {5, 0, 2}, {5, 0, 3}, {0, 0, 3}};
  const struct {
    const char* name;
    std::vector<vec3> outline;
  } cases[] = {{"comb", comb()}, {"star", star()}, {"slotted", slotted}, {"zigzag", zigzag}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& v = c.outline;
    float area = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const vec3 &a = v[i], &b = v[(i + 1) % v.size()];
      area += (a.x * b.z - b.x * a.z) / 2;
    }
    auto inside = [&](float x, float z) {
      bool in = false;
      for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if ((v[i].z > z) != (v[j].z > z) && x < (v[j].x - v[i].x) * (z - v[i].z) / (v[j].z - v[i].z) + v[i].x)
          in = !in;
      return in;
    };
    bool ok = false;
    const auto m = MakeFillShape(v, 0, 0.01f, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(TopArea(*m), std::abs(area), 1e-3f);
    const auto& t = m->submeshes[0];
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
      const vec3 mid = (m->positions[t[k]] + m->positions[t[k + 1]] + m->positions[t[k + 2]]) / 3.0f;
      if (m->normals[t[k]].y < 0.5f) continue;  // the rim
      EXPECT_TRUE(inside(mid.x, mid.z)) << "triangle " << k / 3 << " is outside";
    }
  }
}

// A round outline with two neighbouring corners swapped crosses itself
// there, wherever along the outline the swap is (the closing edge too), and
// is filled as a fan; the round outline itself is not.
TEST(FillShape, OutlinesThatCrossThemselvesAnywhereAreFlagged) {
  for (const int n : {5, 9, 17, 26}) {
    std::vector<vec3> round;
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      round.push_back({std::cos(a), 0, std::sin(a)});
    }
    bool ok = false;
    MakeFillShape(round, 0, 0.01f, &ok);
    EXPECT_TRUE(ok) << n << " corners";
    for (int k = 0; k < n; ++k) {
      std::vector<vec3> v = round;
      std::swap(v[static_cast<size_t>(k)], v[static_cast<size_t>((k + 1) % n)]);
      MakeFillShape(v, 0, 0.01f, &ok);
      EXPECT_FALSE(ok) << n << " corners, swapped at " << k;
    }
  }
}

TEST_F(DrawingModel, TemplateBuildsTheBaseAndOnePartPerLine) {
  auto model = MakeModelTemplate(std::make_shared<const eng::Drawing>(drawing));
  EXPECT_EQ(model->name(), "Test");
  auto m = model->Build();
  EXPECT_EQ(m->children()[0]->name, kBasePartName);
  ASSERT_EQ(m->children().size(), 5u);
  for (size_t i = 0; i < m->children().size(); ++i) {
    const auto& c = m->children()[i];
    ASSERT_NE(c->GetComponent<eng::MeshFilter>(), nullptr);
    auto* r = c->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->sharedMaterials.size(), 1u);
    if (i > 0) {
      EXPECT_EQ(r->sharedMaterial(), drawing.lines[i - 1].material);
    }
  }
}

const std::filesystem::path kContent = std::filesystem::path(PANCAKE_SOURCE_DIR) / "content";

struct ContentModels : test_drawing::ShippedDrawings {
  ContentModels() : ShippedDrawings(kContent) {}
  void SetUp() override {
    ShippedDrawings::SetUp();
    ASSERT_GE(drawings.size(), 28u);
  }
};

TEST_F(ContentModels, TriangulateAndShowTheirColours) {
  const char* dir = std::getenv("PANCAKE_DRAWING_PREVIEW");
  std::vector<eng::Texture> pictures;
  for (const eng::Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    warnings.clear();
    const std::vector<ModelPart> parts = BuildModelParts(d, {});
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
