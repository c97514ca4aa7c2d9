// Ray casts and overlap queries: layer masks, triggers, shapes, moved
// transforms, bodies made of several colliders.
#include <algorithm>
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace physics_test {
namespace {

using eng::QueryTriggers;
using eng::vec3;

// Layer index, not a mask: it goes into an object's layer field, while queries take bits such as
// 1u << 3. Its name "Filler" resolves only after Layers::Set, so each test that uses the name
// registers it first.
constexpr int kFiller = 8;

// Along +z from the origin: a trigger at z = 2, a "Filler" wall at z = 5, a
// wall at z = 8, each one unit thick.
class RayScene : public PhysicsTest {
 protected:
  // The base runs first because it registers the platform types. Half a unit of thickness puts the
  // near faces at z = 1.5, 4.5 and 7.5, which are the distances the cases expect from z = 0. Each
  // box spans -1 to 1 in x and y.
  void SetUp() override {
    PhysicsTest::SetUp();
    eng::Layers::Set(kFiller, "Filler");
    trigger = Box("Trigger", vec3(0, 0, 2), vec3(2, 2, 1));
    trigger->isTrigger = true;
    filler = Box("Filler", vec3(0, 0, 5), vec3(2, 2, 1), kFiller);
    wall = Box("Wall", vec3(0, 0, 8), vec3(2, 2, 1));
  }
  // Layer names are global state, so they are cleared here or "Filler" would still be known to
  // later tests. The base call puts back queriesHitTriggers, which RaycastTest overwrites.
  void TearDown() override {
    eng::Layers::Reset();
    PhysicsTest::TearDown();
  }
  // Borrowed pointers to components of scene objects; nothing here deletes them. gtest builds a
  // new fixture for each test, so SetUp fills them afresh.
  eng::BoxCollider* trigger = nullptr;
  eng::BoxCollider* filler = nullptr;
  eng::BoxCollider* wall = nullptr;
};

// One ray against RayScene: the filter settings and what it should hit first.
struct RayCase {
  const char* name;
  const char* layer;  // null: all layers
  // Collide and Ignore override the global flag; UseGlobal defers to globalHitsTriggers.
  QueryTriggers triggers;
  bool globalHitsTriggers;
  // World units along the ray, not multiples of the direction vector.
  float maxDistance;
  const char* expected;  // null: no hit
  // Distance to the near face. It is not read when expected is null, so those rows carry 0.
  float distance;
};

// WithParamInterface is used rather than TestWithParam because RayScene already derives from
// testing::Test, and a second Test base would clash.
class RaycastTest : public RayScene, public ::testing::WithParamInterface<RayCase> {};

// Casts one ray per row and checks every field of the hit. The ray starts off the axis at x = 0.2,
// y = 0.3, so a hit point that merely copied the collider's centre would fail the x check.
TEST_P(RaycastTest, RespectsLayerMaskTriggerChoiceAndLength) {
  const RayCase& c = GetParam();
  // Set for every row, even those that name Collide or Ignore, so that a row can hold the opposite
  // value and show that the explicit choice wins.
  eng::Physics::queriesHitTriggers = c.globalHitsTriggers;
  // A name that is not registered adds no bit, so "Nope" gives mask 0 and the ray can hit nothing.
  const uint32_t mask = c.layer ? eng::Layers::GetMask({c.layer}) : eng::kAllLayers;
  eng::RaycastHit hit;
  // The direction has length 2 on purpose of the check below: the expected 4.5 is in world units,
  // so the cast has to normalise. Without that, distances or the length limit would be off by a
  // factor of two.
  const bool got =
      eng::Physics::Raycast(vec3(0.2f, 0.3f, 0), vec3(0, 0, 2), hit, c.maxDistance, mask, c.triggers);
  // The message reads hit.collider only if the expectation fails, that is, only when there was a
  // hit to fill it. The return keeps the checks below from reading an empty hit.
  if (!c.expected) {
    EXPECT_FALSE(got) << hit.collider->name();
    return;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(hit.collider->name(), c.expected);
  EXPECT_EQ(hit.gameObject, hit.collider->gameObject());
  EXPECT_EQ(hit.transform(), &hit.gameObject->transform());
  // None of the boxes has a Rigidbody above it, so the hit names no body.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.2f, 1e-4f);
  // The normal points back at the ray's origin, out of the near face.
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

// The first two rows set the global flag against the explicit choice. The last two bracket the
// filler's face at 4.5: a length of 4.4 stops short and 4.6 reaches it. The lambda makes the row
// name the test's suffix, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(
        RayCase{"AllWithTriggers", nullptr, QueryTriggers::Collide, false, eng::Physics::kInfinity, "Trigger",
                1.5f},
        RayCase{"AllWithoutTriggers", nullptr, QueryTriggers::Ignore, true, eng::Physics::kInfinity, "Filler",
                4.5f},
        RayCase{"GlobalSaysTriggers", nullptr, QueryTriggers::UseGlobal, true, 100, "Trigger", 1.5f},
        RayCase{"GlobalSaysNoTriggers", nullptr, QueryTriggers::UseGlobal, false, 100, "Filler", 4.5f},
        RayCase{"DefaultOnly", "Default", QueryTriggers::Ignore, true, 100, "Wall", 7.5f},
        RayCase{"FillerOnly", "Filler", QueryTriggers::Collide, true, 100, "Filler", 4.5f},
        RayCase{"UnknownLayerIsEmptyMask", "Nope", QueryTriggers::Collide, true, 100, nullptr, 0},
        RayCase{"TooShort", nullptr, QueryTriggers::Ignore, true, 4.4f, nullptr, 0},
        RayCase{"JustLongEnough", nullptr, QueryTriggers::Ignore, true, 4.6f, "Filler", 4.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting at z = -1 adds one to each distance, so the wall's face at 7.5 is 8.5 away.
TEST_F(RayScene, RaycastAllGivesEveryColliderOnceNearestFirst) {
  auto hits = eng::Physics::RaycastAll(vec3(0, 0, -1), vec3(0, 0, 1));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, trigger);
  EXPECT_EQ(hits[1].collider, filler);
  EXPECT_EQ(hits[2].collider, wall);
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
  // Each filter is needed for the empty result: the trigger at 2.5 and the filler at 5.5 lie
  // within the length of 7, and only the wall at 8.5 is cut off by it.
  hits = eng::Physics::RaycastAll(vec3(0, 0, -1), vec3(0, 0, 1), 7, ~eng::Layers::GetMask({"Filler"}),
                                  QueryTriggers::Ignore);
  EXPECT_TRUE(hits.empty());
}

// Four ways to hit nothing: facing away, passing at x = 3 where the boxes end at x = 1, a zero
// direction, which must not turn into a division by zero length, and a zero length.
TEST_F(RayScene, RaysMissBehindAndBesideAndIgnoreZeroDirection) {
  EXPECT_FALSE(eng::Physics::Raycast(vec3(0, 0, -1), vec3(0, 0, -1)));
  EXPECT_FALSE(eng::Physics::Raycast(vec3(3, 0, -1), vec3(0, 0, 1)));
  EXPECT_FALSE(eng::Physics::Raycast(vec3(0, 0, -1), vec3(0)));
  EXPECT_FALSE(eng::Physics::Raycast(vec3(0, 0, -1), vec3(0, 0, 1), 0.0f));
}

// The ray type is declared inside the test, so the call compiles only if Raycast accepts a type by
// its origin and direction members instead of by name.
TEST_F(RayScene, AcceptsAnyRayWithOriginAndDirection) {
  struct ScreenRay {
    vec3 origin, direction;
  };
  eng::RaycastHit hit;
  // Straight down at z = 8, where only the wall stands; its top is at y = 1.
  ASSERT_TRUE(eng::Physics::Raycast(ScreenRay{vec3(0, 10, 8), vec3(0, -1, 0)}, hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// No frame runs in this test, so every cast has to pick up the transforms as they stand at that
// moment, including those inherited from a parent.
TEST_F(PhysicsTest, MovedTransformsMoveTheirCollidersBeforeTheNextStep) {
  auto* box = Box("Box", vec3(0, 0, 5), vec3(1));
  eng::GameObject* parent = Make("Parent", vec3(0));
  eng::GameObject* child = engine.scene().CreateGameObject("Child", parent);
  child->transform().localPosition(vec3(0, 0, 10));
  child->AddComponent<eng::SphereCollider>();
  eng::RaycastHit hit;
  // The box at z = 5 hides the child at z = 10.
  ASSERT_TRUE(eng::Physics::Raycast(vec3(0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, box);

  // With the box moved behind it, the child is nearest. Its sphere has the default radius of 0.5,
  // hence 10 - 0.5 = 9.5.
  box->transform().position(vec3(0, 0, 20));  // same frame, no step in between
  ASSERT_TRUE(eng::Physics::Raycast(vec3(0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject, child);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  // Only the parent is written, yet the child goes to z = 40, which leaves the box at z = 20 in
  // front.
  parent->transform().position(vec3(0, 0, 30));  // the child moves with its parent
  ASSERT_TRUE(eng::Physics::Raycast(vec3(0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, box);
  parent->transform().localEulerAngles(vec3(0, 90, 0));  // child now at x = 10 from the parent
  ASSERT_TRUE(eng::Physics::Raycast(vec3(0, 0, 30), vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.gameObject, child);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // Scale 2 doubles both the offset and the radius: centre at 20, radius 1, so the surface is 19
  // away.
  parent->transform().localScale(vec3(2));  // scaled: the sphere grows and moves out to x = 20
  ASSERT_TRUE(eng::Physics::Raycast(vec3(0, 0, 30), vec3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
}

// Two colliders on child objects share the parent's Rigidbody. A hit must name the child's
// collider as well as the common body.
TEST_F(PhysicsTest, RayReportsThePartOfABodyItHits) {
  eng::GameObject* body = Make("Body", vec3(0, 0, 10));
  auto* rb = body->AddComponent<eng::Rigidbody>();
  rb->isKinematic = true;
  eng::Collider* parts[2];
  for (int i = 0; i < 2; ++i) {
    eng::GameObject* part = engine.scene().CreateGameObject(i ? "Right" : "Left", body);
    part->transform().localPosition(vec3(i ? 2.0f : -2.0f, 0, 0));
    parts[i] = part->AddComponent<eng::BoxCollider>();
    // The children have no Rigidbody of their own and attach to the one on their parent.
    EXPECT_EQ(parts[i]->attachedRigidbody(), rb);
  }
  eng::RaycastHit hit;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(eng::Physics::Raycast(vec3(i ? 2.0f : -2.0f, 0, 0), vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, parts[i]);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  }
  // The parts cover x from -2.5 to -1.5 and from 1.5 to 2.5, so a ray at x = 0 goes between them.
  // A hit would mean the body is treated as one solid block.
  EXPECT_FALSE(eng::Physics::Raycast(vec3(0), vec3(0, 0, 1)));  // the gap between the parts
  eng::Layers::Set(kFiller, "Filler");
  // Only the part changes layer; the body's object keeps layer 0. The filter must therefore go by
  // the collider's own object.
  parts[1]->gameObject()->layer = kFiller;
  EXPECT_FALSE(eng::Physics::Raycast(vec3(2, 0, 0), vec3(0, 0, 1), 100, eng::Layers::GetMask({"Default"})));
  // Reset by hand because PhysicsTest::TearDown does not clear layer names, unlike RayScene's.
  eng::Layers::Reset();
  rb->enabled(false);  // the parts stay, as static colliders
  EXPECT_EQ(parts[0]->attachedRigidbody(), nullptr);
  ASSERT_TRUE(eng::Physics::Raycast(vec3(-2, 0, 0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, parts[0]);
}

// The mesh is set after the component has been added, and OverlapTest queries without running a
// step, so the collider must pick up both fields by the time of the query. The shared pointer lets
// several colliders use one mesh.
eng::MeshCollider* MeshThing(eng::GameObject* g, std::shared_ptr<eng::Mesh> mesh, bool convex) {
  auto* m = g->AddComponent<eng::MeshCollider>();
  m->mesh = std::move(mesh);
  m->convex = convex;
  return m;
}

std::shared_ptr<eng::Mesh> Quad() {  // 2 x 2 in XZ, facing up
  auto m = std::make_shared<eng::Mesh>();
  m->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  // One submesh of two triangles. The winding decides the facing: for 0, 2, 1 the edges (2,0,2)
  // and (2,0,0) have the cross product (0,4,0), which is up. Swapping two indices would turn that
  // triangle's normal down.
  m->submeshes = {{0, 2, 1, 0, 3, 2}};
  return m;
}

// One overlap query on the row of shapes that OverlapTest sets up.
struct PointCase {
  const char* name;
  vec3 point;
  // Zero selects the point queries; any other value asks with a sphere of this radius.
  float radius;
  // Compared in order, so names must be listed in the order the shapes are created in SetUp.
  std::vector<const char*> expected;
};

// A rotated box, a sphere, a capsule along x, a convex cube mesh, a flat
// concave quad and a trigger, spread along x.
class OverlapTest : public PhysicsTest, public ::testing::WithParamInterface<PointCase> {
 protected:
  // Shapes stand 5 apart, so small queries touch one or two. The tests rely on these extents: the
  // box covers x within 0.5 and y within 1, the capsule runs from x = 8 to 12 with its caps
  // included in the height, and the doubled cube covers x from 14 to 16.
  void SetUp() override {
    PhysicsTest::SetUp();
    auto* box = Box("Box", vec3(0), vec3(2, 1, 1));
    box->transform().localEulerAngles(vec3(0, 0, 90));  // now 1 wide, 2 tall
    Make("Sphere", vec3(5, 0, 0))->AddComponent<eng::SphereCollider>()->radius = 1;
    auto* cap = Make("Capsule", vec3(10, 0, 0))->AddComponent<eng::CapsuleCollider>();
    cap->direction = 0;
    cap->height = 4;
    cap->radius = 0.5f;
    eng::GameObject* cube = Make("Cube", vec3(15, 0, 0));
    cube->transform().localScale(vec3(2));
    MeshThing(cube, eng::MakePrimitiveMesh("cube"), true);
    MeshThing(Make("Quad", vec3(20, 0, 0)), Quad(), false);
    auto* t = Make("Trigger", vec3(25, 0, 0))->AddComponent<eng::SphereCollider>();
    t->isTrigger = true;
  }
};

// Asks the world first, then each collider found, so the scene-wide query and the collider's own
// test must agree.
TEST_P(OverlapTest, PointAndSphereQueriesFindExactlyTheTouchedColliders) {
  const PointCase& c = GetParam();
  std::vector<eng::Collider*> found;
  if (c.radius == 0) {
    eng::Physics::OverlapPointAll(c.point, found);
    eng::Collider* first = eng::Physics::OverlapPoint(c.point);
    // The single-result form has to return the same collider that heads the full list, or null
    // when the list is empty.
    EXPECT_EQ(first, found.empty() ? nullptr : found[0]);
  } else {
    found = eng::Physics::OverlapSphere(c.point, c.radius);
  }
  std::vector<std::string> names;
  for (auto* f : found) names.push_back(f->name());
  EXPECT_EQ(names, std::vector<std::string>(c.expected.begin(), c.expected.end()));
  for (auto* f : found)
    EXPECT_EQ(c.radius == 0 ? f->ContainsPoint(c.point) : f->OverlapsSphere(c.point, c.radius), true);
}

// InSphereBoundsOnly is 0.8 off on two axes: inside the sphere's bounding box but about 1.13 from
// the centre, past the radius of 1. SphereBetween reaches from x = 5.9 to 9.1, touching the sphere
// that ends at 6 and the capsule that starts at 8. A point above the quad finds nothing, while a
// sphere of 0.5 centred 0.4 above it does.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapTest,
    ::testing::Values(PointCase{"InRotatedBox", vec3(0, 0.9f, 0), 0, {"Box"}},
                      PointCase{"BesideRotatedBox", vec3(0.6f, 0, 0), 0, {}},
                      PointCase{"InSphere", vec3(5, 0.9f, 0), 0, {"Sphere"}},
                      PointCase{"InSphereBoundsOnly", vec3(5.8f, 0.8f, 0), 0, {}},
                      PointCase{"InCapsuleEnd", vec3(11.9f, 0, 0), 0, {"Capsule"}},
                      PointCase{"PastCapsuleEnd", vec3(12.1f, 0, 0), 0, {}},
                      PointCase{"InScaledConvexCube", vec3(15.9f, 0.9f, -0.9f), 0, {"Cube"}},
                      PointCase{"OutsideConvexCube", vec3(16.1f, 0, 0), 0, {}},
                      PointCase{"AboveConcaveQuad", vec3(20, 0.5f, 0), 0, {}},
                      PointCase{"SphereOnConcaveQuad", vec3(20.5f, 0.4f, 0.5f), 0.5f, {"Quad"}},
                      PointCase{"InTrigger", vec3(25, 0, 0), 0, {"Trigger"}},
                      PointCase{"SphereBetween", vec3(7.5f, 0, 0), 1.6f, {"Sphere", "Capsule"}},
                      PointCase{"SphereOverEverything",
                                vec3(12.5f, 0, 0),
                                13,
                                {"Box", "Sphere", "Capsule", "Cube", "Quad", "Trigger"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch a particle system asks must answer as the single-point queries
// do, for every shape, a body falling through the steps, layers and triggers.
TEST_F(OverlapTest, PointBatchAgreesWithSinglePointQueries) {
  Box("OnLayer3", vec3(2.5f, 0, 0), vec3(1, 3, 1), 3);
  // A disabled collider must be absent from both kinds of query.
  Box("Disabled", vec3(7.5f, 0, 0), vec3(1))->enabled(false);
  eng::GameObject* crate = Make("Crate", vec3(27, 3, 0));
  crate->AddComponent<eng::BoxCollider>()->size = vec3(1.5f);
  crate->AddComponent<eng::Rigidbody>();
  eng::GameObject* part = Make("Part", vec3(1, 0, 0));
  part->transform().SetParent(&crate->transform(), false);
  part->AddComponent<eng::SphereCollider>()->radius = 0.6f;
  Box("Ground", vec3(27, -1, 0), vec3(6, 1, 6));
  Steps(20);  // the crate falls and lands

  // About 12,000 points over the whole row, including the crate near x = 27.
  std::vector<vec3> points;
  for (float x = -2; x < 31; x += 0.23f)
    for (float y = -1.6f; y < 3.5f; y += 0.31f)
      for (float z = -1.1f; z < 1.2f; z += 0.55f) points.push_back(vec3(x, y, z));
  std::vector<uint8_t> solids, triggers;
  std::vector<eng::Collider*> all;
  // Everything, layer 3 alone, and everything but layer 3. Only OnLayer3 is on that layer.
  for (uint32_t mask : {eng::kAllLayers, 1u << 3, ~(1u << 3)}) {
    eng::Physics::OverlapPoints(points, solids, eng::Physics::PointTest::Solids, mask);
    eng::Physics::OverlapPoints(points, triggers, eng::Physics::PointTest::Triggers, mask);
    ASSERT_EQ(solids.size(), points.size());
    ASSERT_EQ(triggers.size(), points.size());
    vec3 solidLo, solidHi, triggerLo, triggerHi;
    ASSERT_TRUE(eng::Physics::PointTestBounds(eng::Physics::PointTest::Solids, mask, solidLo, solidHi));
    // Kept as a value and not asserted, because no trigger is on layer 3 and that mask has no
    // bounds to give. Any trigger flag set in that round is then a failure.
    const bool anyTrigger =
        eng::Physics::PointTestBounds(eng::Physics::PointTest::Triggers, mask, triggerLo, triggerHi);
    const auto within = [](const vec3& p, const vec3& lo, const vec3& hi) {
      return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
    };
    int inSolid = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      // The bounds may be larger than the shapes but never smaller, since a caller may skip every
      // point outside them.
      if (solids[i]) {
        EXPECT_TRUE(within(points[i], solidLo, solidHi)) << "point " << i;
      }
      if (triggers[i]) {
        EXPECT_TRUE(anyTrigger && within(points[i], triggerLo, triggerHi)) << "point " << i;
      }
      // Triggers are excluded here, so any result is a solid. The trigger side needs the full
      // list, because a point can lie in a solid and a trigger at once and a single result would
      // show only one of them.
      const bool solid = eng::Physics::OverlapPoint(points[i], mask, false) != nullptr;
      eng::Physics::OverlapPointAll(points[i], all, mask, true);
      const bool trigger = std::any_of(all.begin(), all.end(), [](auto* c) { return c->isTrigger; });
      EXPECT_EQ(solids[i] != 0, solid) << "point " << i << " mask " << mask;
      EXPECT_EQ(triggers[i] != 0, trigger) << "point " << i << " mask " << mask;
      inSolid += solid;
    }
    // Two answers that are both empty would agree as well; this makes sure each mask found
    // something.
    EXPECT_GT(inSolid, 0) << "mask " << mask;
  }
}

// Between steps the batch places what moved by itself, without the sync
// the single-point queries make: asked first, it must answer as they do
// afterwards, and split still and moving colliders as the sync would.
TEST_F(OverlapTest, PointBatchSeesCollidersMovedSinceTheLastStepAsASyncWould) {
  // Each box stands for one kind of change: moved and turned, rescaled, moved away and back. The
  // crate is on a kinematic body, which counts as moving even when it stays put.
  eng::BoxCollider* slid = Box("Slid", vec3(-6, 0, 0), vec3(1, 1, 2));
  eng::BoxCollider* grown = Box("Grown", vec3(-9, 0, 0), vec3(1));
  eng::BoxCollider* back = Box("PutBack", vec3(-12, 0, 0), vec3(1));
  eng::GameObject* crate = Make("Crate", vec3(-16, 0, 0));
  crate->AddComponent<eng::BoxCollider>();
  crate->AddComponent<eng::Rigidbody>()->isKinematic = true;
  // Lets the new colliders come to rest, so that only later moves count as moving.
  Steps(3);
  std::vector<vec3> points;
  for (float x = -18; x < 5; x += 0.13f)
    for (float y = -1.3f; y < 1.6f; y += 0.21f)
      for (float z = -1.4f; z < 1.5f; z += 0.27f) points.push_back(vec3(x, y, z));
  // Reads the area afresh on each call, so it can be compared before and after a move.
  const auto area = [] {
    eng::Physics::PointArea a;
    EXPECT_TRUE(eng::Physics::PointTestArea(eng::Physics::PointTest::Solids, eng::kAllLayers, a));
    return a;
  };
  // The batch first, then the single-point queries, which sync.
  const auto agree = [&](std::function<bool(const eng::Collider*)> isMoving) {
    std::vector<uint8_t> solids, moving;
    eng::Physics::OverlapPoints(points, solids, eng::Physics::PointTest::Solids);
    // MovingSolids is the part of Solids that belongs to moving colliders, so a point flagged here
    // must also lie in a collider that isMoving accepts.
    eng::Physics::OverlapPoints(points, moving, eng::Physics::PointTest::MovingSolids);
    int inSolid = 0, wrong = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const eng::Collider* c = eng::Physics::OverlapPoint(points[i], eng::kAllLayers, false);
      // Mismatches are counted and checked once, which keeps a failure from printing a message for
      // every grid point.
      wrong += (solids[i] != 0) != (c != nullptr) || (moving[i] != 0) != (c && isMoving(c));
      inSolid += c != nullptr;
    }
    EXPECT_GT(inSolid, 100);
    EXPECT_EQ(wrong, 0);
  };
  const eng::Physics::PointArea before = area();

  slid->transform().position(vec3(-6, 0.5f, 0.3f));
  slid->transform().rotation(eng::EulerDegrees(vec3(0, 30, 0)));
  // Away and back between two steps: the pose ends where the last step saw it, so this box must
  // still count as still.
  back->transform().position(vec3(-12, 3, 0));
  back->transform().position(vec3(-12, 0, 0));
  crate->transform().position(vec3(-16, 0.4f, 0.2f));
  const eng::Physics::PointArea moved = area();
  // The crate's centre stays at x = -16 with a half width of 0.5, which sets the low end.
  EXPECT_NEAR(moved.movingLo.x, -16.5f, 1e-3f) << "the body and the box that slid";
  EXPECT_GT(moved.movingHi.x, -6);
  // The crate and the box that slid each get a turned box.
  EXPECT_EQ(moved.turnedCount, 2) << "not the one put back";
  EXPECT_NE(moved.stillKey, before.stillKey) << "the box that slid left it";
  agree([&](const eng::Collider* c) { return c == slid || c->gameObject() == crate; });
  // The sync the single-point queries made sees it all the same way.
  const eng::Physics::PointArea synced = area();
  EXPECT_EQ(synced.stillKey, moved.stillKey);
  EXPECT_EQ(synced.movingLo, moved.movingLo);
  EXPECT_EQ(synced.movingHi, moved.movingHi);

  // Rescaled: built again, and so just placed.
  grown->transform().localScale(vec3(1.8f));
  // The low end is still the crate's. No step has run since the slide, so both changed boxes and
  // the crate count as moving below.
  EXPECT_NEAR(area().movingLo.x, -16.5f, 1e-3f);
  agree([&](const eng::Collider* c) { return c == slid || c == grown || c->gameObject() == crate; });
}

// A convex mesh squashed after it was built answers as one built at that
// scale, points and rays.
TEST_F(PhysicsTest, RescaledConvexMeshAnswersAsOneBuiltAtThatScale) {
  // One object goes through all the scales in turn, while a new one is built at each scale ten
  // units away. The second scale mirrors x, and the last returns to the original size.
  eng::GameObject* squashed = Make("Squashed", vec3(0));
  MeshThing(squashed, eng::MakePrimitiveMesh("cube"), true);
  Steps(1);
  for (const vec3 scale : {vec3(2, 0.5f, 1), vec3(-1.5f, 1, 3), vec3(1)}) {
    squashed->transform().localScale(scale);
    eng::GameObject* fresh = Make("Fresh", vec3(10, 0, 0));
    fresh->transform().localScale(scale);
    MeshThing(fresh, eng::MakePrimitiveMesh("cube"), true);
    Steps(1);
    for (float x = -1.7f; x < 1.8f; x += 0.2f)
      for (float y = -1.9f; y < 2; y += 0.3f)
        for (float z = -1.3f; z < 1.4f; z += 0.4f) {
          const vec3 p(x, y, z);
          // The same local point is asked of both objects; the offset of 10 keeps them out of each
          // other's way.
          EXPECT_EQ(eng::Physics::OverlapPoint(p) != nullptr,
                    eng::Physics::OverlapPoint(p + vec3(10, 0, 0)) != nullptr)
              << "scale " << scale.x << " " << scale.y << " " << scale.z << " at " << x << " " << y << " "
              << z;
        }
    eng::RaycastHit a, b;
    ASSERT_TRUE(eng::Physics::Raycast(vec3(0.1f, 5, 0.1f), vec3(0, -1, 0), a));
    ASSERT_TRUE(eng::Physics::Raycast(vec3(10.1f, 5, 0.1f), vec3(0, -1, 0), b));
    EXPECT_NEAR(a.distance, b.distance, 0.006f);  // the hull margin times the change at most
    // Removed before the next round, which puts its own object in the same place.
    engine.scene().Destroy(fresh);
    Steps(1);
  }
}

// Still particles trust the key: any change to a collider outside the moving
// box must change it, and a collider that moves must sit in the moving box.
TEST_F(PhysicsTest, PointAreaKeysTheStillCollidersAndBoxesTheMovingOnes) {
  auto* wall = Box("Wall", vec3(0), vec3(1));
  auto* floor = Box("Floor", vec3(0, -5, 0), vec3(10, 1, 10));
  eng::GameObject* crate = Make("Crate", vec3(20, 0, 0));
  crate->AddComponent<eng::BoxCollider>();
  crate->AddComponent<eng::Rigidbody>()->isKinematic = true;
  const auto area = [] {
    eng::Physics::PointArea a;
    EXPECT_TRUE(eng::Physics::PointTestArea(eng::Physics::PointTest::Solids, eng::kAllLayers, a));
    return a;
  };
  Steps(3);
  // Baseline with the wall and floor at rest. The crate at x = 20 is 1 wide, so the moving box
  // runs from 19.5 to 20.5, while the overall box starts at the floor's edge, x = -5.
  const eng::Physics::PointArea settled = area();
  ASSERT_TRUE(settled.anyMoving);  // a body's collider moves with it
  EXPECT_NEAR(settled.movingLo.x, 19.5f, 1e-3f);
  EXPECT_NEAR(settled.movingHi.x, 20.5f, 1e-3f);
  EXPECT_NEAR(settled.lo.x, -5, 1e-3f);
  // Asking twice with nothing changed must give the same key, or comparing keys would be of no
  // use.
  EXPECT_EQ(area().stillKey, settled.stillKey);

  wall->transform().position(vec3(2, 0, 0));
  const eng::Physics::PointArea moved = area();
  EXPECT_NE(moved.stillKey, settled.stillKey);
  EXPECT_NEAR(moved.movingLo.x, 1.5f, 1e-3f) << "just moved: in the moving box";
  Steps(3);
  const uint64_t resting = area().stillKey;
  // At rest again but somewhere else, so the earlier key must not return.
  EXPECT_NE(resting, settled.stillKey);
  EXPECT_NEAR(area().movingLo.x, 19.5f, 1e-3f) << "at rest again: out of the moving box";

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The changes add up: each acts on the scene the one before left behind.
  const std::vector<Change> changes = {
      {"resized", [&] { floor->size = vec3(12, 1, 12); }},
      {"layer", [&] { floor->gameObject()->layer = 3; }},
      {"disabled", [&] { floor->enabled(false); }},
      {"another joins", [&] { Box("Post", vec3(0, 0, 5), vec3(1)); }},
  };
  uint64_t before = resting;
  for (const Change& c : changes) {
    c.make();
    // As with the wall above, three steps let a changed collider leave the moving box, so the key
    // is read with it among the still ones.
    Steps(3);
    const uint64_t now = area().stillKey;
    EXPECT_NE(now, before) << c.what;
    // Compared with the previous key, not the first, so each change has to alter it by itself.
    before = now;
  }
}

// Still particles found clear of the moving colliders are not asked again
// while the moving key stays: an eraser pulled forward between steps and
// pushed back after keeps it, and any change to where it stands, its shape,
// its layer or the set of moving colliders changes it.
TEST_F(PhysicsTest, PointAreaKeysTheMovingCollidersAsTheyStand) {
  auto* eraser = Box("Eraser", vec3(0), vec3(0.7f, 0.2f, 0.7f));
  Box("Floor", vec3(0, -5, 0), vec3(10, 1, 10));
  // Captured by reference in held, so the changes below can alter the pose it uses.
  vec3 forward(0.1f, 0, 0);
  eng::quat turn(1, 0, 0, 0);
  // Plays one frame: pull the eraser forward, read the area, push it back, step. The step
  // therefore always sees it at the origin, and the forward pose exists only between steps.
  const auto held = [&] {
    eraser->transform().SetPositionAndRotation(forward, turn);
    eng::Physics::PointArea a;
    EXPECT_TRUE(eng::Physics::PointTestArea(eng::Physics::PointTest::Solids, eng::kAllLayers, a));
    eraser->transform().SetPositionAndRotation(vec3(0), eng::quat(1, 0, 0, 0));
    Steps(1);
    return a;
  };
  Steps(3);
  const eng::Physics::PointArea first = held();
  ASSERT_TRUE(first.anyMoving);
  EXPECT_NE(first.movingKey, 0u);
  // The eraser has moved away, back and through a step in between, yet the same pose gives the
  // same key.
  EXPECT_EQ(held().movingKey, first.movingKey);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // Applied one after another. The hair is the next float after 0.2, about 1.5e-8 more, so the key
  // must follow the exact pose with no tolerance. The layer change counts even though the mask
  // takes all layers.
  const std::vector<Change> changes = {
      {"further", [&] { forward.x = 0.2f; }},
      {"a hair further", [&] { forward.x = std::nextafter(forward.x, 1.0f); }},
      {"turned", [&] { turn = eng::EulerDegrees(vec3(0, 20, 0)); }},
      {"resized", [&] { eraser->size = vec3(0.8f, 0.2f, 0.7f); }},
      {"rescaled", [&] { eraser->transform().localScale(vec3(1, 2, 1)); }},
      {"layer", [&] { eraser->gameObject()->layer = 3; }},
      {"a body joins",
       [&] {
         eng::GameObject* crate = Make("Crate", vec3(20, 0, 0));
         crate->AddComponent<eng::BoxCollider>();
         crate->AddComponent<eng::Rigidbody>()->isKinematic = true;
       }},
  };
  uint64_t before = first.movingKey;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    Steps(1);  // a field change counts from the next step
    const uint64_t now = held().movingKey;
    EXPECT_NE(now, before);
    EXPECT_EQ(held().movingKey, now) << "held there again";
    before = now;
  }
}

// Particles clear of every turned box are never asked about: each must hold
// every point its moving collider holds, whatever the shape, and a box's is
// the box itself, not the larger box round it.
TEST_F(PhysicsTest, PointAreaTurnsABoxWithEachMovingColliderThatHoldsItsPoints) {
  // A collider kind and the function that adds it to the moving object.
  struct Shape {
    const char* name;
    std::function<void(eng::GameObject*)> add;
  };
  const std::vector<Shape> shapes = {
      {"box", [](eng::GameObject* g) { g->AddComponent<eng::BoxCollider>()->size = vec3(1.4f, 0.4f, 0.6f); }},
      {"sphere", [](eng::GameObject* g) { g->AddComponent<eng::SphereCollider>()->radius = 0.7f; }},
      {"capsule",
       [](eng::GameObject* g) {
         auto* c = g->AddComponent<eng::CapsuleCollider>();
         c->direction = 0;
         c->height = 2;
         c->radius = 0.3f;
         c->center = vec3(0.2f, 0, 0);
       }},
      {"convex mesh", [](eng::GameObject* g) { MeshThing(g, eng::MakePrimitiveMesh("cube"), true); }},
      // A concave mesh holds the points on its surface: its corners are asked too.
      {"mesh", [](eng::GameObject* g) { MeshThing(g, eng::MakePrimitiveMesh("sphere"), false); }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    eng::GameObject* g = Make("Moving", vec3(3, 0.5f, -2));
    g->transform().rotation(eng::EulerDegrees(vec3(20, 45, -10)));
    shape.add(g);
    Steps(1);
    // Moving it after the step makes it the one moving collider, so turned[0] is its box. The
    // rotation set above makes that box differ from the axis-aligned moving box.
    g->transform().position(vec3(3.1f, 0.5f, -2));  // moved since the last step
    eng::Physics::PointArea a;
    ASSERT_TRUE(eng::Physics::PointTestArea(eng::Physics::PointTest::Solids, eng::kAllLayers, a));
    ASSERT_TRUE(a.anyMoving);
    ASSERT_EQ(a.turnedCount, 1);
    const eng::Physics::TurnedBox& box = a.turned[0];
    std::vector<vec3> points;
    for (float x = a.movingLo.x; x <= a.movingHi.x; x += 0.05f)
      for (float y = a.movingLo.y; y <= a.movingHi.y; y += 0.05f)
        for (float z = a.movingLo.z; z <= a.movingHi.z; z += 0.05f) points.push_back(vec3(x, y, z));
    if (auto* m = g->GetComponent<eng::MeshCollider>())
      for (const vec3& v : m->mesh->positions) points.push_back(g->transform().TransformPoint(v));
    std::vector<uint8_t> inside;
    eng::Physics::OverlapPoints(points, inside, eng::Physics::PointTest::MovingSolids);
    int held = 0, outsideBox = 0, missed = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      // The axes are orthonormal, so the transpose is the inverse and takes the offset from the
      // centre into the box's own frame. After abs, one comparison with the half sizes covers all
      // eight corners.
      const vec3 l = glm::abs(glm::transpose(box.axes) * (points[i] - box.center));
      const bool inBox = glm::all(glm::lessThanEqual(l, box.half + 1e-4f));
      // Counts every grid point outside the turned box, held or not, to show below that it cuts
      // off part of the moving box.
      outsideBox += !inBox;
      if (!inside[i]) continue;
      ++held;
      // A held point outside the turned box would be skipped by a caller that trusts it, so not
      // one is allowed.
      missed += !inBox;
    }
    EXPECT_EQ(missed, 0) << "held points outside the turned box";
    EXPECT_GT(held, 20);
    EXPECT_GT(outsideBox, 100) << "the turned box is tighter than the moving box";
    if (std::string(shape.name) == "box") {
      // Exactly half the size given above, 1.4 by 0.4 by 0.6, with no padding beyond the
      // tolerance.
      EXPECT_NEAR(box.half.x, 0.7f, 1e-4f);
      EXPECT_NEAR(box.half.y, 0.2f, 1e-4f);
      EXPECT_NEAR(box.half.z, 0.3f, 1e-4f);
    }
    // Destroyed and stepped away so that the next shape is again the only moving collider.
    engine.scene().Destroy(g);
    Steps(1);
  }
}

// Two boxes in the same place differ only in layer and trigger flag, so each result depends on the
// filters alone. The masks are bits: 1u << 4 selects layer 4.
TEST_F(PhysicsTest, OverlapQueriesFilterByLayerAndTriggers) {
  auto* a = Box("A", vec3(0), vec3(1), 3);
  auto* b = Box("B", vec3(0), vec3(1), 4);
  b->isTrigger = true;
  std::vector<eng::Collider*> out;
  EXPECT_EQ(eng::Physics::OverlapSphereNonAlloc(vec3(0), 0.1f, out), 2);
  EXPECT_EQ(eng::Physics::OverlapSphereNonAlloc(vec3(0), 0.1f, out, eng::kAllLayers, false), 1);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(eng::Physics::OverlapPoint(vec3(0), 1u << 4), b);
  EXPECT_EQ(eng::Physics::OverlapPoint(vec3(0), 1u << 4, false), nullptr);
  EXPECT_EQ(eng::Physics::OverlapPoint(vec3(0), 1u << 5), nullptr);
}

TEST_F(PhysicsTest, MeshColliderTakesTheMeshFilterMeshOrWarns) {
  eng::GameObject* g = Make("Pan", vec3(0));
  // The filter has its mesh before the collider is added, and the collider is in the world at
  // once, with no step.
  g->AddComponent<eng::MeshFilter>()->mesh = Quad();
  auto* m = g->AddComponent<eng::MeshCollider>();
  EXPECT_TRUE(m->inWorld());
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::Raycast(vec3(0.3f, 5, 0.2f), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, m);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  // Upward because of the winding in Quad.
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

  std::vector<std::string> warnings;
  // The sink writes to a local vector, so it must be removed before the test ends. It stays only
  // around the one call that should warn.
  const int sink = eng::Log::AddSink([&](eng::LogLevel l, std::string_view t) {
    if (l == eng::LogLevel::Warning) warnings.emplace_back(t);
  });
  auto* bare = Make("Bare", vec3(0, 3, 0))->AddComponent<eng::MeshCollider>();
  EXPECT_FALSE(bare->inWorld());
  eng::Log::RemoveSink(sink);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("MeshCollider on 'Bare' has no mesh"), std::string::npos);
}

TEST_F(PhysicsTest, ComponentsAreRegisteredWithTheirFields) {
  auto& r = eng::TypeRegistry::Get();
  // A type's registered name and the fields content may set on it.
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  for (const Expect& e :
       std::vector<Expect>{{"BoxCollider", {"isTrigger", "center", "size"}},
                           {"SphereCollider", {"isTrigger", "center", "radius"}},
                           {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
                           {"MeshCollider", {"isTrigger", "mesh", "convex"}},
                           {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic"}}}) {
    const eng::TypeInfo* t = r.Find(e.type);
    // Stops the test here, since the next line reads through the pointer.
    ASSERT_NE(t, nullptr) << e.type;
    for (const char* f : e.fields) EXPECT_NE(t->FindField(f), nullptr) << e.type << "." << f;
  }
  // Content can make them by name, and they work.
  const eng::TypeInfo* box = r.Find("BoxCollider");
  ASSERT_TRUE(box->create);
  EXPECT_TRUE(box->IsA(r.Find("Collider")));
  eng::GameObject* g = Make("FromContent", vec3(0));
  // The cast is valid because the type info passed in is BoxCollider's own; the call returns a
  // pointer to a base class.
  auto* c = static_cast<eng::BoxCollider*>(g->AddComponent(*box));
  EXPECT_TRUE(c->inWorld());
}

}  // namespace
}  // namespace physics_test
