/*
 * Checks the road ribbon that is built along a spline path: its shape, materials, holder object,
 * and when a mesh is kept or made anew. The fixture tests drive a builder component through a path
 * on one scene object. The bit for bit test needs no scene and compares both ways of making a
 * mesh, at once and in steps, with a plain reference construction kept here. That reference also
 * judges the meshes that the builder adopts. Moved control points reach the mesh through Rebuild
 * or the path's own update call.
 */
#include "platform/spline/RoadMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineTypes.h"

namespace {

using eng::vec3;

// The path object stands at x = 30 while the path itself runs from 0 to 3, so a test can tell
// local vertices from world ones: local bounds stay at 0 to 3.
struct RoadMeshBuilderTest : ::testing::Test {
  eng::Engine engine;
  // Raw pointers into the engine's scene, filled by SetUp. A second SetUp call points them at a
  // new object and doesn't destroy the earlier one.
  eng::GameObject* line = nullptr;
  eng::SplinePath* path = nullptr;
  std::shared_ptr<eng::Material> road = std::make_shared<eng::Material>(),
                                 under = std::make_shared<eng::Material>();
  void SetUp() override {
    eng::RegisterPlatformTypes();
    line = engine.scene().CreateGameObject("Line");
    line->transform().position(vec3(30, 0, 0));
    path = line->AddComponent<eng::SplinePath>();
    // Evenly spaced control points make the cubic x = 3t, a straight road with exact bounds to
    // check against.
    path->SetBezierPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  }
  // Gives the fixture's object a builder with known sizes: half the width is 0.05 and the
  // thickness 0.02, the numbers the bounds checks use. No mesh exists until the test calls Rebuild
  // or BuildMeshNow. Call it after SetUp, since it uses the current line and path.
  eng::RoadMeshBuilder* AddBuilder() {
    auto* b = line->AddComponent<eng::RoadMeshBuilder>();
    b->path = path;
    b->roadWidth = 0.1f;
    b->thickness = 0.02f;
    b->roadMaterial = road;
    b->undersideMaterial = under;
    return b;
  }
};

TEST_F(RoadMeshBuilderTest, BuildsARibbonOnAMeshHolderChild) {
  auto* b = AddBuilder();
  // Adding the component alone makes no holder; the first build does.
  EXPECT_EQ(b->meshHolder(), nullptr);
  b->Rebuild();
  eng::GameObject* holder = b->meshHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->parent(), line);
  EXPECT_NEAR(holder->transform().position().x, 30, 1e-5f);
  auto* filter = holder->GetComponent<eng::MeshFilter>();
  auto* renderer = holder->GetComponent<eng::MeshRenderer>();
  ASSERT_TRUE(filter && renderer && filter->mesh);
  // The order of the materials must match the order of the submeshes: 0 is the top, 1 is the
  // underside with both side walls. Swapped, the road would be drawn with the wrong surface.
  ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials[0], road);
  EXPECT_EQ(renderer->sharedMaterials[1], under);
  const eng::Mesh& m = *filter->mesh;
  ASSERT_EQ(m.submeshes.size(), 2u);
  // The path runs along the middle of the road's top. Across it the road spans -0.05 to 0.05, and
  // the thickness hangs below, so y goes from -0.02 up to 0 and not above the path.
  EXPECT_NEAR(m.boundsMin().x, 0, 1e-5f);
  EXPECT_NEAR(m.boundsMax().x, 3, 1e-5f);
  EXPECT_NEAR(m.boundsMin().z, -0.05f, 1e-5f);
  EXPECT_NEAR(m.boundsMax().z, 0.05f, 1e-5f);
  EXPECT_NEAR(m.boundsMin().y, -0.02f, 1e-5f);
  EXPECT_NEAR(m.boundsMax().y, 0, 1e-5f);
  // The road faces up, whichever way the path turns.
  for (size_t t = 0; t + 2 < m.submeshes[0].size(); t += 3) {
    const auto& s = m.submeshes[0];
    // The cross product of two edges gives the side a triangle faces. Just its sign is needed, so
    // it isn't normalised; a triangle with no area gives 0 and fails too.
    const vec3 n =
        glm::cross(m.positions[s[t + 1]] - m.positions[s[t]], m.positions[s[t + 2]] - m.positions[s[t]]);
    EXPECT_GT(n.y, 0) << "triangle " << t / 3;
  }
}

TEST_F(RoadMeshBuilderTest, FollowsPathUpdatesAndOutlivesItsBuilder) {
  auto* b = AddBuilder();
  b->BuildMeshNow();
  eng::GameObject* holder = b->meshHolder();
  path->bezierPoints = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}};
  // Nothing is called on the builder here, so the new end at x = 6 can only come from the builder
  // listening to its path.
  path->TriggerPathUpdate();
  EXPECT_NEAR(holder->GetComponent<eng::MeshFilter>()->mesh->boundsMax().x, 6, 1e-5f);
  // Rebuilding keeps the same holder.
  b->Rebuild();
  EXPECT_EQ(b->meshHolder(), holder);
  // The rider removes the builder and keeps the road.
  engine.scene().Destroy(b);
  // A frame passes after Destroy, so the checks also cover a removal that is put off until the
  // frame runs.
  engine.Frame(1 / 60.0f);
  EXPECT_NE(eng::Ref<eng::GameObject>(holder).get(), nullptr);
  path->TriggerPathUpdate();  // no builder left to answer
}

// The rider asks for a rebuild and a build at every line change, on a path
// that never changes shape: one mesh is made, and any change makes a new one.
TEST_F(RoadMeshBuilderTest, KeepsAMeshBuiltFromTheSamePathAndSizes) {
  auto* b = AddBuilder();
  b->Rebuild();
  // Holding the first mesh keeps it alive, so a later mesh can't take over its address and pass
  // for the same one in the pointer comparisons.
  const std::shared_ptr<eng::Mesh> first = b->mesh();
  const uint64_t vertices = path->verticesId();
  b->BuildMeshNow();
  // Bakes the path again from the same points. The id of the vertices must stay as it was, or the
  // Rebuild after it would take the path for a changed one.
  path->InitializeEditorData();
  b->Rebuild();
  EXPECT_EQ(path->verticesId(), vertices);
  EXPECT_EQ(b->mesh(), first);
  // The path's id doesn't change here, so the sizes have to be part of what the builder compares.
  // A width of 0.2 puts the edge at z = 0.1.
  b->roadWidth = 0.2f;
  b->BuildMeshNow();
  ASSERT_NE(b->mesh(), first);
  EXPECT_NEAR(b->mesh()->boundsMax().z, 0.1f, 1e-5f);
  const std::shared_ptr<eng::Mesh> wide = b->mesh();
  // Moves the end from 3 to 5 without telling the path. Rebuild has to bake the path first, or it
  // would see the old id and keep the old mesh.
  path->bezierPoints.back() = {5, 0, 0};
  b->Rebuild();
  EXPECT_NE(path->verticesId(), vertices);
  EXPECT_NE(b->mesh(), wide);
  EXPECT_NEAR(b->mesh()->boundsMax().x, 5, 1e-5f);
  // The filter must be given the new mesh as well, otherwise the old road would go on being drawn.
  EXPECT_EQ(b->meshHolder()->GetComponent<eng::MeshFilter>()->mesh, b->mesh());
}

TEST_F(RoadMeshBuilderTest, ClosedPathsCloseTheRibbonAndTheBuilderFindsItsOwnPath) {
  // Four cubics round the origin: thirteen points, the last equal to the first. The ribbon
  // therefore gets two rows at the same place, which the checks below compare.
  path->SetBezierPoints({{1, 0, 0},
                         {1, 0, 0.55f},
                         {0.55f, 0, 1},
                         {0, 0, 1},
                         {-0.55f, 0, 1},
                         {-1, 0, 0.55f},
                         {-1, 0, 0},
                         {-1, 0, -0.55f},
                         {-0.55f, 0, -1},
                         {0, 0, -1},
                         {0.55f, 0, -1},
                         {1, 0, -0.55f},
                         {1, 0, 0}},
                        true);
  auto* b = line->AddComponent<eng::RoadMeshBuilder>();  // no path given: the one on its object
  b->BuildMeshNow();
  ASSERT_NE(b->mesh(), nullptr);
  const eng::Mesh& m = *b->mesh();
  // The ribbon's first and last rows meet with the same side direction.
  const size_t last = m.positions.size() - 8;
  // A row has eight vertices, so the last row starts at size - 8, and its first two are the left
  // and right edges of the top. Both edges can only meet if both ends use the same side direction;
  // directions taken from one neighbour alone would leave a notch at the seam.
  EXPECT_NEAR(glm::length(m.positions[0] - m.positions[last]), 0, 1e-4f);
  EXPECT_NEAR(glm::length(m.positions[1] - m.positions[last + 1]), 0, 1e-4f);
}

// The ribbon built the plain way: strips pushed vertex by vertex, every
// quad laid out, then each triangle turned to face its first vertex's normal.
std::shared_ptr<eng::Mesh> PlainRoadMesh(const std::vector<vec3>& v, bool closed, float width,
                                         float thickness) {
  auto mesh = std::make_shared<eng::Mesh>();
  // Done before the early return, so a path with fewer than two points still gives two submeshes,
  // both empty.
  mesh->submeshes.resize(2);
  const size_t n = v.size();
  if (n < 2) return mesh;
  const bool wrap = closed && n > 2;
  // +X is the side direction of a point that has no heading of its own.
  std::vector<vec3> side(n, vec3(1, 0, 0));
  for (size_t i = 0; i < n; ++i) {
    // The heading at a point runs from its previous neighbour to its next. On a closed path the
    // last point repeats the first, so the neighbours across the seam are v[1] and v[n - 2]. With
    // points p0, p1, p2, p0 both ends get p1 - p2, hence the same side. An open path uses the end
    // point itself in place of the neighbour it lacks.
    vec3 f =
        (i + 1 < n ? v[i + 1] : (wrap ? v[1] : v[n - 1])) - (i > 0 ? v[i - 1] : (wrap ? v[n - 2] : v[0]));
    // Leaving out the climb keeps each row level across, also on a slope.
    f.y = 0;
    // Normalising a zero vector would give NaN. In the case with repeated points the first two
    // have equal neighbours and end here, keeping +X.
    if (glm::length(f) < 1e-9f) continue;
    f = glm::normalize(f);
    // A quarter turn in the ground plane: heading +X gives side +Z, so l lies at smaller z than r.
    side[i] = vec3(-f.z, 0, f.x);
  }
  const vec3 down(0, -thickness, 0);
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    // Texture coordinate along the road, in path length with the climb counted in; the other
    // coordinate is 0 or 1 across a strip.
    if (i > 0) along += glm::length(v[i] - v[i - 1]);
    const vec3 l = v[i] - side[i] * (width * 0.5f), r = v[i] + side[i] * (width * 0.5f);
    // Top, underside, left wall, right wall. Each corner is stored twice, because the two faces
    // that meet there need different normals.
    const vec3 strips[4][2] = {{l, r}, {l + down, r + down}, {l, l + down}, {r, r + down}};
    const vec3 normals[4] = {vec3(0, 1, 0), vec3(0, -1, 0), -side[i], side[i]};
    for (int s = 0; s < 4; ++s)
      for (int k = 0; k < 2; ++k) {
        mesh->positions.push_back(strips[s][k]);
        mesh->normals.push_back(normals[s]);
        mesh->uvs.push_back(eng::vec2(static_cast<float>(k), along));
      }
  }
  for (size_t i = 0; i + 1 < n; ++i)
    for (int s = 0; s < 4; ++s) {
      // Row i, strip s starts at i * 8 + s * 2, and the same vertex one row on is 8 later. Row 1,
      // strip 2 gives a = 12, b = 13, c = 20, d = 21.
      const uint32_t a = static_cast<uint32_t>(i * 8 + s * 2), b = a + 1, c = a + 8, d = a + 9;
      // Both orders cut the quad along the same diagonal, b to c. Which way a triangle faces in
      // the end is settled by the last pass.
      const bool flip = s == 1 || s == 2;
      const std::vector<uint32_t> q =
          flip ? std::vector<uint32_t>{a, b, c, b, d, c} : std::vector<uint32_t>{a, c, b, b, c, d};
      auto& sm = mesh->submeshes[s == 0 ? 0 : 1];
      sm.insert(sm.end(), q.begin(), q.end());
    }
  // On a straight road along +X the first top triangle is laid a, c, b. Its cross product, X by Z,
  // points down against a normal that points up, so it becomes a, b, c. In bends tighter than half
  // the width the inner edge runs backwards, so the laid order alone can't tell the facing. A
  // triangle with no area gives 0 and stays as laid.
  const auto& P = mesh->positions;
  for (auto& sm : mesh->submeshes)
    for (size_t t = 0; t + 2 < sm.size(); t += 3)
      if (glm::dot(glm::cross(P[sm[t + 1]] - P[sm[t]], P[sm[t + 2]] - P[sm[t]]), mesh->normals[sm[t]]) < 0)
        std::swap(sm[t + 1], sm[t + 2]);
  return mesh;
}

// Compares memory, not values, so 0.0 and -0.0 count as different. Empty vectors are settled
// first, because data() may then be null, which memcmp must not be given.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The mesh a player sees must not move by a bit: the same vertices, in the
// same order, and the same triangles wound the same way, on paths that turn
// tighter than the road is wide, fold back, stand still, climb or close.
TEST(MakeRoadMesh, MatchesThePlainConstructionBitForBit) {
  std::vector<vec3> wave, hairpin, spiral;
  for (int i = 0; i <= 60; ++i) wave.push_back({i * 0.05f, 0, 0.3f * std::sin(i * 0.4f)});
  for (int i = 0; i <= 40; ++i) {
    // Half a circle of radius 0.02. With half a width of 0.05 the inner edge passes beyond the
    // centre and runs backwards.
    const float a = 3.14159f * static_cast<float>(i) / 40;
    hairpin.push_back({0.02f * std::cos(a), 0, 0.02f * std::sin(a)});
  }
  for (int i = 0; i <= 80; ++i) {
    const float a = 0.3f * static_cast<float>(i);
    spiral.push_back({0.01f * i * std::cos(a), 0.004f * i, 0.01f * i * std::sin(a)});
  }
  std::vector<vec3> circle = hairpin;
  // The second half is the first turned half way round the origin. It starts at 1, since point 0
  // turned lands on the hairpin's end.
  for (int i = 1; i <= 40; ++i) circle.push_back({-hairpin[i].x, 0, -hairpin[i].z});
  // The rounded value of pi leaves the end a hair off the start; a closed path has to end exactly
  // where it began.
  circle.back() = circle.front();
  const struct Case {
    const char* name;
    std::vector<vec3> points;
    bool closed;
    float width;
  } cases[] = {
      {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 0.1f},
      {"wave", wave, false, 0.1f},
      {"hairpin narrower than the road", hairpin, false, 0.1f},
      {"closed circle", circle, true, 0.1f},
      {"closed circle, open", circle, false, 0.4f},
      {"folds back on itself", {{0, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 1}}, false, 0.1f},
      {"repeated points", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 1}}, false, 0.1f},
      {"climbing spiral", spiral, false, 0.2f},
      {"two points, closed", {{0, 0, 0}, {0, 0, 1}}, true, 0.1f},
      {"one point", {{1, 2, 3}}, false, 0.1f},
      {"none", {}, false, 0.1f},
  };
  for (const Case& c : cases) {
    const auto want = PlainRoadMesh(c.points, c.closed, c.width, 0.02f);
    // At once, and made ahead a few vertices at a time over several frames.
    for (const size_t step : {size_t{0}, size_t{1}, size_t{7}}) {
      std::shared_ptr<eng::Mesh> got;
      if (step == 0) {
        got = eng::MakeRoadMesh(c.points, c.closed, c.width, 0.02f);
      } else {
        eng::RoadMeshMaker maker(c.points, c.closed, c.width, 0.02f);
        // The limit keeps a maker that never finishes from hanging the test; the check of done()
        // then reports it.
        for (int frame = 0; frame < 1000 && !maker.Step(step); ++frame) {
        }
        EXPECT_TRUE(maker.done()) << c.name;
        got = maker.Finish();
      }
      const std::string name = std::string(c.name) + ", " + std::to_string(step) + " a step";
      EXPECT_TRUE(SameBytes(got->positions, want->positions)) << name;
      EXPECT_TRUE(SameBytes(got->normals, want->normals)) << name;
      EXPECT_TRUE(SameBytes(got->uvs, want->uvs)) << name;
      ASSERT_EQ(got->submeshes.size(), 2u) << name;
      EXPECT_EQ(got->submeshes[0], want->submeshes[0]) << name;
      EXPECT_EQ(got->submeshes[1], want->submeshes[1]) << name;
    }
  }
}

// The rider makes the next line's road ahead: the builder shows that mesh
// when it was made from the path and sizes it builds from, and builds anew
// when the path or the sizes changed since.
TEST_F(RoadMeshBuilderTest, AdoptsAMeshMadeAheadOnlyWhileItMatches) {
  // The change runs between making the mesh ahead and handing it over; kept says whether the
  // builder should still show that very mesh.
  struct Case {
    const char* name;
    std::function<void()> change;
    bool kept;
  } cases[] = {
      {"nothing changed", [] {}, true},
      {"the path reshaped",
       [this] {
         // The path isn't baked again here, so Rebuild has to find out that the adopted mesh is
         // out of date.
         path->bezierPoints.back() = {5, 0, 0};
       },
       false},
      {"closed since", [this] { path->closed = true; }, false},
  };
  for (const Case& c : cases) {
    // Called by hand to give each case a new object and path, free of the last case's builder and
    // change.
    SetUp();
    eng::RoadMeshMaker made(*path, 0.1f, 0.02f);
    // One short step on a path of many vertices, so Adopt also has to cope with a maker that its
    // caller hasn't run to the end.
    made.Step(3);
    c.change();
    auto* b = AddBuilder();
    b->Adopt(made);
    b->Rebuild();
    // Compares the mesh objects, not their contents. It relies on Finish giving the same mesh when
    // asked after the builder has adopted it.
    EXPECT_EQ(b->mesh() == made.Finish(), c.kept) << c.name;
    // Adopted or built anew, the mesh must fit the path as it is now.
    const auto plain = PlainRoadMesh(path->localVertices(), path->closed, 0.1f, 0.02f);
    EXPECT_TRUE(SameBytes(b->mesh()->positions, plain->positions)) << c.name;
    EXPECT_EQ(b->meshHolder()->GetComponent<eng::MeshFilter>()->mesh, b->mesh()) << c.name;
  }
  // Made for other sizes.
  eng::RoadMeshMaker wide(*path, 0.3f, 0.02f);
  // Still the last case's object, so this is a second builder on it, and its path is marked
  // closed.
  auto* b = AddBuilder();
  b->Adopt(wide);
  b->BuildMeshNow();
  EXPECT_NE(b->mesh(), wide.Finish());
  // 0.05 is half of the builder's own width; the mesh made ahead would reach 0.15.
  EXPECT_NEAR(b->mesh()->boundsMax().z, 0.05f, 1e-5f);
}

TEST_F(RoadMeshBuilderTest, RegisteredForContent) {
  const eng::TypeInfo* t = eng::TypeRegistry::Get().Find("RoadMeshBuilder");
  ASSERT_NE(t, nullptr);
  // The names are looked up as text, so a member renamed without its registration fails here and
  // not when content is loaded.
  for (const char* f : {"path", "roadWidth", "thickness", "roadMaterial", "undersideMaterial"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  EXPECT_NE(t->FindMethod("Rebuild"), nullptr);
  EXPECT_NE(t->FindMethod("BuildMeshNow"), nullptr);
}

}  // namespace
