#include "platform/spline/RoadMeshBuilder.h"

#include <gtest/gtest.h>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineTypes.h"

namespace {

using eng::vec3;

struct RoadMeshBuilderTest : ::testing::Test {
  eng::Engine engine;
  eng::GameObject* line = nullptr;
  eng::SplinePath* path = nullptr;
  std::shared_ptr<eng::Material> road = std::make_shared<eng::Material>(),
                                 under = std::make_shared<eng::Material>();
  void SetUp() override {
    eng::RegisterPlatformTypes();
    line = engine.scene().CreateGameObject("Line");
    line->transform().position(vec3(30, 0, 0));
    path = line->AddComponent<eng::SplinePath>();
    path->SetBezierPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  }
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
  EXPECT_EQ(b->meshHolder(), nullptr);
  b->Rebuild();
  eng::GameObject* holder = b->meshHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->parent(), line);
  EXPECT_NEAR(holder->transform().position().x, 30, 1e-5f);
  auto* filter = holder->GetComponent<eng::MeshFilter>();
  auto* renderer = holder->GetComponent<eng::MeshRenderer>();
  ASSERT_TRUE(filter && renderer && filter->mesh);
  ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials[0], road);
  EXPECT_EQ(renderer->sharedMaterials[1], under);
  const eng::Mesh& m = *filter->mesh;
  ASSERT_EQ(m.submeshes.size(), 2u);
  EXPECT_NEAR(m.boundsMin().x, 0, 1e-5f);
  EXPECT_NEAR(m.boundsMax().x, 3, 1e-5f);
  EXPECT_NEAR(m.boundsMin().z, -0.05f, 1e-5f);
  EXPECT_NEAR(m.boundsMax().z, 0.05f, 1e-5f);
  EXPECT_NEAR(m.boundsMin().y, -0.02f, 1e-5f);
  EXPECT_NEAR(m.boundsMax().y, 0, 1e-5f);
  // The road faces up, whichever way the path turns.
  for (size_t t = 0; t + 2 < m.submeshes[0].size(); t += 3) {
    const auto& s = m.submeshes[0];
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
  path->TriggerPathUpdate();
  EXPECT_NEAR(holder->GetComponent<eng::MeshFilter>()->mesh->boundsMax().x, 6, 1e-5f);
  // Rebuilding keeps the same holder.
  b->Rebuild();
  EXPECT_EQ(b->meshHolder(), holder);
  // The rider removes the builder and keeps the road.
  engine.scene().Destroy(b);
  engine.Frame(1 / 60.0f);
  EXPECT_NE(eng::Ref<eng::GameObject>(holder).get(), nullptr);
  path->TriggerPathUpdate();  // no builder left to answer
}

// The rider asks for a rebuild and a build at every line change, on a path
// that never changes shape: one mesh is made, and any change makes a new one.
TEST_F(RoadMeshBuilderTest, KeepsAMeshBuiltFromTheSamePathAndSizes) {
  auto* b = AddBuilder();
  b->Rebuild();
  const std::shared_ptr<eng::Mesh> first = b->mesh();
  const uint64_t vertices = path->verticesId();
  b->BuildMeshNow();
  path->InitializeEditorData();
  b->Rebuild();
  EXPECT_EQ(path->verticesId(), vertices);
  EXPECT_EQ(b->mesh(), first);
  b->roadWidth = 0.2f;
  b->BuildMeshNow();
  ASSERT_NE(b->mesh(), first);
  EXPECT_NEAR(b->mesh()->boundsMax().z, 0.1f, 1e-5f);
  const std::shared_ptr<eng::Mesh> wide = b->mesh();
  path->bezierPoints.back() = {5, 0, 0};
  b->Rebuild();
  EXPECT_NE(path->verticesId(), vertices);
  EXPECT_NE(b->mesh(), wide);
  EXPECT_NEAR(b->mesh()->boundsMax().x, 5, 1e-5f);
  EXPECT_EQ(b->meshHolder()->GetComponent<eng::MeshFilter>()->mesh, b->mesh());
}

TEST_F(RoadMeshBuilderTest, ClosedPathsCloseTheRibbonAndTheBuilderFindsItsOwnPath) {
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
  EXPECT_NEAR(glm::length(m.positions[0] - m.positions[last]), 0, 1e-4f);
  EXPECT_NEAR(glm::length(m.positions[1] - m.positions[last + 1]), 0, 1e-4f);
}

TEST_F(RoadMeshBuilderTest, RegisteredForContent) {
  const eng::TypeInfo* t = eng::TypeRegistry::Get().Find("RoadMeshBuilder");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"path", "roadWidth", "thickness", "roadMaterial", "undersideMaterial"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  EXPECT_NE(t->FindMethod("Rebuild"), nullptr);
  EXPECT_NE(t->FindMethod("BuildMeshNow"), nullptr);
}

}  // namespace
