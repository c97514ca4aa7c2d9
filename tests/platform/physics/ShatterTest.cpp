// Mesh shattering: the cut keeps the solid's volume in convex, outward-wound
// pieces, and Explode turns an object into pieces that fly apart.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/MeshShatter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace physics_test {
namespace {

using eng::MeshShatter;

// Each case names a primitive and how many rounds of halving it goes through. Every round doubles
// the pieces, so 5 cascades must give 1 << 5 = 32, and 0 must give the solid back as one piece.
struct CutCase {
  const char* kind;
  int cascades;
};

class ShatterCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShatterCut, PiecesAddUpToTheSolidAndEachIsConvex) {
  auto mesh = eng::MakePrimitiveMesh(GetParam().kind);
  ASSERT_NE(mesh, nullptr);
  eng::Random random;
  // A fixed seed makes the same cuts on every run, so a failure can be repeated.
  random.Seed(7);
  std::vector<vec3> centres;
  const auto pieces = MeshShatter::Cut(*mesh, GetParam().cascades, random, centres);
  // Every cut through a convex piece's centre halves it.
  ASSERT_EQ(pieces.size(), size_t{1} << GetParam().cascades);
  // Piece i belongs to centre i, and the loop below indexes both lists, so a mismatch has to stop
  // the test here.
  ASSERT_EQ(centres.size(), pieces.size());
  // The reference is the volume of the source mesh itself, not of an ideal sphere or cylinder, so
  // flat facets don't count as lost volume.
  const float whole = MeshShatter::Volume(*mesh);
  ASSERT_GT(whole, 0);
  float sum = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const float v = MeshShatter::Volume(*pieces[i]);
    EXPECT_GT(v, 0) << "piece " << i << " is wound inside out";
    sum += v;
    // Convex: every corner lies behind the plane of every face.
    const auto& p = pieces[i]->positions;
    const auto& idx = pieces[i]->submeshes[0];
    int outside = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      // With outward winding the cross product points out of the solid. Its length is twice the
      // triangle's area, so the test below skips areas under 5e-6, which also keeps normalize away
      // from a zero vector.
      const vec3 n = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
      if (glm::length(n) < 1e-5f) continue;  // slivers: their normals are noise
      const vec3 u = glm::normalize(n);
      for (const vec3& q : p)
        if (glm::dot(q - p[idx[t]], u) > 1e-3f) ++outside;
    }
    // Counting first gives one failure per piece instead of one for each corner and face that
    // disagree.
    EXPECT_EQ(outside, 0) << "piece " << i;
    // The piece is placed by its centre: its corners surround the origin.
    EXPECT_LT(pieces[i]->boundsMin().x, 0);
    EXPECT_GT(pieces[i]->boundsMax().x, 0);
    // Centres lie inside the original's bounds.
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(centres[i], mesh->boundsMin() - vec3(1e-4f))));
    EXPECT_TRUE(glm::all(glm::lessThanEqual(centres[i], mesh->boundsMax() + vec3(1e-4f))));
  }
  EXPECT_NEAR(sum, whole, whole * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Solids, ShatterCut,
                         ::testing::Values(CutCase{"cube", 0}, CutCase{"cube", 1}, CutCase{"cube", 5},
                                           CutCase{"sphere", 3}, CutCase{"cylinder", 5}),
                         [](const auto& info) {
                           // The cascade count keeps the names unique where a solid is used more
                           // than once: cube0, cube1, cube5.
                           return std::string(info.param.kind) + std::to_string(info.param.cascades);
                         });

TEST(ShatterCutEdges, AnEmptyMeshGivesNoPieces) {
  eng::Mesh empty;
  eng::Random random;
  std::vector<vec3> centres;
  EXPECT_TRUE(MeshShatter::Cut(empty, 3, random, centres).empty());
  EXPECT_TRUE(centres.empty());
}

// Two rounds of cuts must leave the slot 1 triangles on the plane they came from. Piece positions
// are relative to the piece's centre, so adding centres[i].y brings them back to the cube's own
// height of 0.5.
TEST(ShatterCutEdges, MaterialSlotsStayWithTheirFaces) {
  auto mesh = eng::MakePrimitiveMesh("cube");
  // Move the top face (+Y) into a second slot.
  std::vector<uint32_t> top, rest;
  auto& idx = mesh->submeshes[0];
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    // All three corners must be high: a side face also has corners on the top edge, but never all
    // of them.
    const bool up = mesh->positions[idx[t]].y > 0.49f && mesh->positions[idx[t + 1]].y > 0.49f &&
                    mesh->positions[idx[t + 2]].y > 0.49f;
    (up ? top : rest).insert((up ? top : rest).end(), {idx[t], idx[t + 1], idx[t + 2]});
  }
  // This replaces the list that idx refers into, so idx must not be used from here on. The top
  // goes second because the checks below read slot 1.
  mesh->submeshes = {rest, top};
  eng::Random random;
  random.Seed(3);
  std::vector<vec3> centres;
  const auto pieces = MeshShatter::Cut(*mesh, 2, random, centres);
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Both slots must exist even in a piece that got none of the top face; its slot 1 is then
    // empty and the inner loop has nothing to check.
    ASSERT_EQ(pieces[i]->submeshes.size(), 2u);
    for (uint32_t k : pieces[i]->submeshes[1])
      EXPECT_NEAR(pieces[i]->positions[k].y + centres[i].y, 0.5f, 1e-4f);
  }
}

// Breakable leaves material and shatter pointing at the latest crate, so a test that makes several
// must use or copy them before the next call. Gravity is global to the engine, hence the restore
// in TearDown.
class ShatterTest : public PhysicsTest {
 protected:
  void TearDown() override {
    eng::Physics::gravity(gravity);
    PhysicsTest::TearDown();
  }
  eng::GameObject* Breakable(const vec3& at) {
    eng::GameObject* g = Make("Crate", at, 3);
    g->tag = "Crate";
    g->AddComponent<eng::MeshFilter>()->mesh = eng::MakePrimitiveMesh("cube");
    material = std::make_shared<eng::Material>();
    g->AddComponent<eng::MeshRenderer>()->sharedMaterials = {material};
    g->AddComponent<eng::BoxCollider>();
    shatter = g->AddComponent<MeshShatter>();
    shatter->cascades = 3;
    return g;
  }
  std::shared_ptr<eng::Material> material;
  MeshShatter* shatter = nullptr;
  // Read while the fixture is constructed, before a test body can change it.
  const vec3 gravity = eng::Physics::gravity();
};

TEST_F(ShatterTest, ExplodeReplacesTheObjectWithPiecesThatFlyOutwards) {
  // Without gravity, the speed measured after the first frame comes from the explosion alone.
  eng::Physics::gravity(vec3(0));
  eng::GameObject* parent = Make("Shelf", vec3(1, 0, 0));
  eng::GameObject* crate = Breakable(vec3(0, 2, 0));
  crate->SetParent(parent);
  const vec3 origin = crate->transform().position();
  eng::Ref<eng::GameObject> original(crate);
  // Copied now, because shatter is destroyed along with the crate at the end of the frame.
  const float force = shatter->explodeForce;
  shatter->Explode();
  const auto pieces = shatter->pieces();  // the component goes with its object
  ASSERT_EQ(pieces.size(), 8u);
  EXPECT_FALSE(crate->activeInHierarchy());
  Frames(1);
  EXPECT_FALSE(original) << "the whole object is gone once the frame ends";

  std::vector<float> before;
  for (auto& ref : pieces) {
    eng::GameObject* piece = ref.get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->parent(), parent);
    EXPECT_EQ(piece->layer, 3);
    EXPECT_EQ(piece->tag, "Crate");
    EXPECT_EQ(piece->GetComponent<eng::MeshRenderer>()->sharedMaterial(), material);
    auto* collider = piece->GetComponent<eng::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->convex);
    auto* body = piece->GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const vec3 away = piece->transform().position() - origin;
    EXPECT_GT(glm::dot(body->velocity(), away), 0) << piece->name;
    EXPECT_NEAR(glm::length(body->velocity()), force, 0.5f) << "an impulse on a 1 kg body";
    before.push_back(glm::length(away));
  }
  Frames(20);
  for (size_t i = 0; i < pieces.size(); ++i)
    EXPECT_GT(glm::length(pieces[i]->transform().position() - origin), before[i] + 1.0f);
}

TEST_F(ShatterTest, ShattersOnContactUnlessToldNotTo) {
  for (bool onContact : {true, false}) {
    // The second crate stands 10 units away, clear of the pieces left by the first round.
    eng::GameObject* crate = Breakable(vec3(onContact ? 0 : 10, 0, 0));
    shatter->explodeOnContact = onContact;
    eng::Ref<MeshShatter> s(shatter);  // gone with its object once it explodes
    eng::GameObject* ball = Make("Ball", vec3(onContact ? 0 : 10, 2, 0));
    ball->AddComponent<eng::SphereCollider>()->radius = 0.25f;
    ball->AddComponent<eng::Rigidbody>();
    eng::Ref<eng::GameObject> kept(crate);
    bool exploded = false;
    for (int f = 0; f < 60 && !exploded; ++f) {
      // The flag is read before the frame runs, so an explosion in the last frame would go
      // unnoticed here; the check on kept after the loop covers a crate that is already gone.
      exploded = !s || s->exploded();
      Frames(1);
    }
    EXPECT_EQ(exploded || !kept, onContact);
    if (!onContact) {
      EXPECT_TRUE(crate->activeInHierarchy());
    }
  }
}

TEST_F(ShatterTest, ExplodesOnceAndNeedsAMesh) {
  Breakable(vec3(0));
  shatter->Explode();
  // No frame has run since the first call, so the component still exists; a repeat must leave 8
  // pieces, not add more.
  shatter->Explode();
  EXPECT_EQ(shatter->pieces().size(), 8u);

  std::vector<std::string> warnings;
  const int sink = eng::Log::AddSink([&](eng::LogLevel l, std::string_view t) {
    if (l == eng::LogLevel::Warning) warnings.emplace_back(t);
  });
  eng::GameObject* bare = Make("Bare", vec3(5, 0, 0));
  auto* s = bare->AddComponent<MeshShatter>();
  s->Explode();
  // The sink writes to warnings by reference, so it has to go before that vector does.
  eng::Log::RemoveSink(sink);
  EXPECT_FALSE(s->exploded());
  EXPECT_TRUE(bare->activeInHierarchy());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "shatter: Bare has no mesh to break");
}

}  // namespace
}  // namespace physics_test
