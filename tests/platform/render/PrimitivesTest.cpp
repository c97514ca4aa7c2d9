/*
 * Builds a mesh for each primitive kind and checks it by geometry rather than against stored
 * vertices. One parameterized test takes a kind with its expected bounds, checks that the arrays
 * and indices fit together, then walks the triangles and compares their winding with the vertex
 * normals. Separate tests cover unknown kinds and the direction that flat shapes face.
 */
#include <gtest/gtest.h>

#include "platform/render/Primitives.h"

namespace eng {
namespace {

struct PrimitiveCase {
  const char* kind;
  vec3 min, max;
};

class PrimitivesTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle must wind counter-clockwise seen from the side its vertex
// normals face, or back-face culling eats it; sizes are what content expects.
TEST_P(PrimitivesTest, WindingAgreesWithNormalsAndSizeIsAsDocumented) {
  const PrimitiveCase& c = GetParam();
  auto m = MakePrimitiveMesh(c.kind);
  // Fatal, as everything below dereferences the mesh.
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->normals.size(), m->positions.size());
  ASSERT_EQ(m->uvs.size(), m->positions.size());
  ASSERT_EQ(m->submeshes.size(), 1u);
  const auto& idx = m->submeshes[0];
  ASSERT_GT(idx.size(), 0u);
  ASSERT_EQ(idx.size() % 3, 0u);
  int wrong = 0, degenerate = 0;
  for (size_t i = 0; i < idx.size(); i += 3) {
    // Indices are checked before they are used to read positions and normals.
    ASSERT_LT(idx[i], m->positions.size());
    ASSERT_LT(idx[i + 1], m->positions.size());
    ASSERT_LT(idx[i + 2], m->positions.size());
    const vec3 a = m->positions[idx[i]], b = m->positions[idx[i + 1]], d = m->positions[idx[i + 2]];
    // Counter-clockwise order gives a cross product towards the viewer: (0,0,0), (1,0,0), (0,1,0)
    // yields (0,0,1).
    const vec3 face = glm::cross(b - a, d - a);
    if (glm::length(face) < 1e-9f) {
      ++degenerate;  // poles of a sphere
      continue;
    }
    // The sum needs no normalizing because only the sign of the dot product counts; a
    // perpendicular result of zero is also wrong.
    const vec3 n = m->normals[idx[i]] + m->normals[idx[i + 1]] + m->normals[idx[i + 2]];
    if (glm::dot(face, n) <= 0) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << c.kind;
  // At most a quarter of the triangles may have no area, so skipping them cannot hide a mostly
  // collapsed mesh; 12 triangles would allow 3.
  EXPECT_LE(degenerate, static_cast<int>(idx.size() / 3 / 4));
  for (const vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (const vec2& uv : m->uvs) {
    EXPECT_GE(uv.x, -1e-5f);
    EXPECT_LE(uv.x, 1 + 1e-5f);
  }
  const vec3 lo = m->boundsMin(), hi = m->boundsMax();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], c.min[k], 1e-3f) << c.kind << " axis " << k;
    EXPECT_NEAR(hi[k], c.max[k], 1e-3f) << c.kind << " axis " << k;
  }
}

// The last argument names each instance after its kind, so kinds must be unique and use only
// characters valid in a gtest name.
INSTANTIATE_TEST_SUITE_P(AllKinds, PrimitivesTest,
                         ::testing::Values(PrimitiveCase{"cube", vec3(-0.5f), vec3(0.5f)},
                                           PrimitiveCase{"sphere", vec3(-0.5f), vec3(0.5f)},
                                           PrimitiveCase{"cylinder", vec3(-0.5f), vec3(0.5f)},
                                           PrimitiveCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                                           PrimitiveCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                           PrimitiveCase{"disc", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                                           PrimitiveCase{
                                               "torus", {-0.5f, -0.125f, -0.5f}, {0.5f, 0.125f, 0.5f}},
                                           PrimitiveCase{"bowl", {-0.5f, -0.5f, -0.5f}, {0.5f, 0, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(Primitives, UnknownKindGivesNull) {
  EXPECT_EQ(MakePrimitiveMesh("teapot"), nullptr);
  EXPECT_EQ(MakePrimitiveMesh(""), nullptr);
}

// Winding and normals flipped together would still agree, and flat bounds do not show the facing
// side, so the direction is pinned here.
TEST(Primitives, FacingOfFlatKinds) {
  EXPECT_EQ(MakePrimitiveMesh("plane")->normals[0], vec3(0, 1, 0));
  EXPECT_EQ(MakePrimitiveMesh("disc")->normals[0], vec3(0, 1, 0));
  EXPECT_EQ(MakePrimitiveMesh("quad")->normals[0], vec3(0, 0, -1));
}

}  // namespace
}  // namespace eng
