// Trigger callbacks, and colliders that are disabled, removed or switched at
// run time.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Primitives.h"

namespace physics_test {
namespace {

using eng::vec3;

struct PassCase {
  const char* name;
  bool kinematicBody;  // the moving sphere has a kinematic Rigidbody, or none at all
};

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPassTest, SphereMovedThroughStaticTriggerRaisesEnterStayOnEachStepInsideExit) {
  auto* zone = Box("Zone", vec3(0), vec3(2));  // x from -1 to 1
  zone->isTrigger = true;
  auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
  eng::GameObject* ball = Make("Ball", vec3(-3.03f, 0, 0));
  ball->AddComponent<eng::SphereCollider>()->radius = 0.25f;
  if (GetParam().kinematicBody) ball->AddComponent<eng::Rigidbody>()->isKinematic = true;
  ball->AddComponent<Mover>()->step = vec3(0.1f, 0, 0);
  auto* ballLog = ball->AddComponent<Recorder>();

  Steps(61);  // the ball ends at x = 3.07
  // Each step sees the ball after that step's move: x = -3.03 + 0.1 k.
  int inside = 0;
  for (int k = 1; k <= 61; ++k)
    if (std::abs(-3.03f + 0.1f * static_cast<float>(k)) < 1.25f) ++inside;
  ASSERT_EQ(inside, 25);
  std::vector<std::string> expected{"enter Ball"};
  for (int i = 0; i < inside; ++i) expected.push_back("stay Ball");
  expected.push_back("exit Ball");
  EXPECT_EQ(zoneLog->log, expected);
  ASSERT_EQ(ballLog->log.size(), expected.size());
  EXPECT_EQ(ballLog->log.front(), "enter Zone");
  EXPECT_EQ(ballLog->log.back(), "exit Zone");
  EXPECT_EQ(ballLog->Count("collision"), 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerPassTest,
                         ::testing::Values(PassCase{"KinematicBody", true}, PassCase{"NoBody", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sphere against box has its own closed-form test: it must agree with the
// shapes' geometry (the box's corners are rounded by its collision margin)
// in whichever order the pair comes, on a turned and scaled box.
struct SphereBoxCase {
  const char* name;
  vec3 local;  // the sphere's centre in the box's frame; the box spans -1..1, -0.5..0.5, -0.25..0.25
  bool touching;
};

// The sphere's centre `d` beyond the box's (+, +, +) corner along the diagonal.
vec3 BeyondCorner(float d) {
  const float a = d / std::sqrt(3.0f);
  return vec3(1 + a / 1, 1 + a / 0.5f, 1 + a / 0.25f);
}

class SphereBoxTest : public PhysicsTest, public ::testing::WithParamInterface<SphereBoxCase> {};

TEST_P(SphereBoxTest, TouchesExactlyWhereTheShapesMeet) {
  constexpr float r = 0.3f;
  const eng::quat turn = glm::angleAxis(glm::radians(30.0f), glm::normalize(vec3(0, 1, 0.5f)));
  const vec3 origin(1, 2, 3);
  for (bool sphereFirst : {true, false}) {
    eng::Engine fresh;
    eng::Scene& scene = fresh.scene();
    eng::GameObject* ball = nullptr;
    auto addBall = [&] {
      ball = scene.CreateGameObject("Ball");
      ball->transform().position(origin + turn * (GetParam().local * vec3(1, 0.5f, 0.25f)));
      ball->AddComponent<eng::SphereCollider>()->radius = r;
    };
    if (sphereFirst) addBall();
    eng::GameObject* zone = scene.CreateGameObject("Zone");
    zone->transform().position(origin);
    zone->transform().rotation(turn);
    zone->transform().localScale(vec3(2, 1, 0.5f));  // a unit box scaled
    zone->AddComponent<eng::BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<Recorder>();
    if (!sphereFirst) addBall();
    fresh.Frame(0.02f);
    EXPECT_EQ(log->Count("enter Ball"), GetParam().touching ? 1 : 0)
        << (sphereFirst ? "sphere first" : "box first");
  }
}

// Offsets are in half extents, so 1 + (r +- 0.01) / half on an axis lies
// just outside or inside a face.
INSTANTIATE_TEST_SUITE_P(
    Places, SphereBoxTest,
    ::testing::Values(SphereBoxCase{"NearXFaceOutside", vec3(1 + 0.31f / 1, 0.2f, 0), false},
                      SphereBoxCase{"NearXFaceInside", vec3(1 + 0.29f / 1, 0.2f, 0), true},
                      SphereBoxCase{"NearYFaceOutside", vec3(0.5f, 1 + 0.31f / 0.5f, 0), false},
                      SphereBoxCase{"NearYFaceInside", vec3(0.5f, 1 + 0.29f / 0.5f, 0), true},
                      SphereBoxCase{"NearZFaceOutside", vec3(0, -0.5f, -1 - 0.31f / 0.25f), false},
                      SphereBoxCase{"NearZFaceInside", vec3(0, -0.5f, -1 - 0.29f / 0.25f), true},
                      SphereBoxCase{"CentreInside", vec3(0.9f, 0.1f, 0.2f), true},
                      // Beyond a sharp corner by 0.05 along the diagonal, and within it by 0.05.
                      SphereBoxCase{"PastTheCorner", BeyondCorner(0.35f), false},
                      SphereBoxCase{"IntoTheCorner", BeyondCorner(0.25f), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two colliders without bodies, or kinematic bodies, that stand still are not
// tested again each step; their events must still be those of a test at
// every step. The moves keep the bounding boxes overlapping, so only a fresh
// test sees them.
struct RestingCase {
  const char* name;
  void (*add)(eng::GameObject&);
};

class RestingPairTest : public PhysicsTest, public ::testing::WithParamInterface<RestingCase> {};

TEST_P(RestingPairTest, StillOverlapKeepsStayingUntilEitherMoves) {
  eng::GameObject* zoneObject = Make("Zone", vec3(0));
  auto* zone = zoneObject->AddComponent<eng::SphereCollider>();
  zone->radius = 1;
  zone->isTrigger = true;
  auto* log = zoneObject->AddComponent<Recorder>();
  eng::GameObject* other = Make("Other", vec3(0.5f, 0, 0));
  other->transform().localScale(vec3(0.2f));  // a 0.2 cube, or a sphere of radius 0.1
  GetParam().add(*other);

  Steps(5);
  std::vector<std::string> expected{"enter Other"};
  for (int i = 0; i < 5; ++i) expected.push_back("stay Other");
  EXPECT_EQ(log->log, expected);

  log->log.clear();
  other->transform().position(vec3(0.85f, 0.85f, 0));  // in the zone's box, out of its sphere
  Steps(3);
  EXPECT_EQ(log->log, std::vector<std::string>{"exit Other"});

  log->log.clear();
  zoneObject->transform().position(vec3(0.3f, 0.3f, 0));
  Steps(2);
  EXPECT_EQ(log->log, (std::vector<std::string>{"enter Other", "stay Other", "stay Other"}));

  // Written to the same place every step, as a script may: still at rest.
  log->log.clear();
  for (int i = 0; i < 3; ++i) {
    zoneObject->transform().position(vec3(0.3f, 0.3f, 0));
    Steps(1);
  }
  EXPECT_EQ(log->log, (std::vector<std::string>(3, "stay Other")));
  zoneObject->transform().position(vec3(-0.6f, 0.6f, 0));  // then truly away
  Steps(1);
  EXPECT_EQ(log->log.back(), "exit Other");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RestingPairTest,
    ::testing::Values(RestingCase{"SolidBox", [](eng::GameObject& g) { g.AddComponent<eng::BoxCollider>(); }},
                      RestingCase{"ConcaveMesh",
                                  [](eng::GameObject& g) {
                                    g.AddComponent<eng::MeshCollider>()->mesh =
                                        eng::MakePrimitiveMesh("cube");
                                  }},
                      RestingCase{"Trigger",
                                  [](eng::GameObject& g) {
                                    g.AddComponent<eng::SphereCollider>()->isTrigger = true;
                                  }},
                      RestingCase{"KinematicBody",
                                  [](eng::GameObject& g) {
                                    g.AddComponent<eng::BoxCollider>();
                                    g.AddComponent<eng::Rigidbody>()->isKinematic = true;
                                  }},
                      // Its part off centre: the body's shape is a compound.
                      RestingCase{"KinematicCompound",
                                  [](eng::GameObject& g) {
                                    eng::GameObject* part = g.scene()->CreateGameObject("Other");
                                    part->SetParent(&g, false);
                                    part->transform().localPosition(vec3(0.05f, 0, 0));
                                    part->AddComponent<eng::BoxCollider>();
                                    g.AddComponent<eng::Rigidbody>()->isKinematic = true;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SleepingBodyInsideTriggerKeepsStaying) {
  Box("Floor", vec3(0), vec3(10, 1, 10));
  auto* zone = Box("Zone", vec3(0, 1, 0), vec3(3));
  zone->isTrigger = true;
  auto* log = zone->gameObject()->AddComponent<Recorder>();
  eng::GameObject* g = Make("Crate", vec3(0, 1.5f, 0));
  g->AddComponent<eng::BoxCollider>();
  auto* rb = g->AddComponent<eng::Rigidbody>();
  Frames(400);  // long enough to fall asleep
  EXPECT_TRUE(rb->IsSleeping());
  const int stays = log->Count("stay Crate");
  Steps(10);
  EXPECT_EQ(log->Count("stay Crate"), stays + 10);
  EXPECT_EQ(log->Count("exit"), 0);
  EXPECT_EQ(log->Count("enter Crate"), 1);
}

TEST_F(PhysicsTest, TriggerOnMovingBodyFollowsItAndReachesTheBodyObject) {
  // A falling body with a trigger child: the child's trigger reports to the
  // child and to the body's object.
  auto* marker = Box("Marker", vec3(0, -3, 0), vec3(1));
  marker->isTrigger = true;
  eng::GameObject* body = Make("Body", vec3(0, 0, 0));
  body->AddComponent<eng::SphereCollider>()->radius = 0.2f;
  auto* rb = body->AddComponent<eng::Rigidbody>();
  auto* bodyLog = body->AddComponent<Recorder>();
  eng::GameObject* sensor = engine.scene().CreateGameObject("Sensor", body);
  auto* s = sensor->AddComponent<eng::SphereCollider>();
  s->isTrigger = true;
  s->radius = 0.3f;
  auto* sensorLog = sensor->AddComponent<Recorder>();
  EXPECT_EQ(s->attachedRigidbody(), rb);
  Frames(60);
  EXPECT_GE(sensorLog->Count("enter Marker"), 1);
  EXPECT_GE(bodyLog->Count("enter Marker"), 1);  // through the sensor, and its own sphere
  EXPECT_EQ(bodyLog->Count("enter Sensor"), 0);  // a body never touches its own parts
  EXPECT_EQ(sensorLog->Count("enter Body"), 0);
}

// Switched off in four ways: neither hit by rays nor touched by anything.
struct OffCase {
  const char* name;
  void (*switchOff)(eng::BoxCollider*);
  void (*switchOn)(eng::BoxCollider*);
};

class DisabledTest : public PhysicsTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(DisabledTest, DisabledColliderIsNeitherHitNorTouched) {
  auto* wall = Box("Wall", vec3(0, 0, 5), vec3(4, 4, 1));
  auto* zone = Box("Zone", vec3(0, 0, 5), vec3(2, 2, 3));
  zone->isTrigger = true;
  auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
  Steps(1);
  ASSERT_EQ(zoneLog->Count("enter Wall"), 1);  // a static trigger and a static solid do meet
  auto* floor = Box("Floor", vec3(0, -10, 0), vec3(30, 1, 30));

  GetParam().switchOff(wall);
  EXPECT_FALSE(wall->inWorld());
  eng::RaycastHit hit;
  EXPECT_FALSE(eng::Physics::Raycast(vec3(0, 1.7f, 0), vec3(0, 0, 1), hit, 100, eng::kAllLayers,
                                     eng::QueryTriggers::Ignore));
  EXPECT_TRUE(eng::Physics::OverlapSphere(vec3(0, 1.7f, 5), 0.5f).empty());
  EXPECT_EQ(eng::Physics::OverlapPoint(vec3(0, 1.7f, 5)), nullptr);
  // A body dropped through where it stands falls on to the floor below.
  eng::GameObject* rock = Make("Rock", vec3(0, 1.7f, 5));
  rock->AddComponent<eng::SphereCollider>()->radius = 0.3f;
  rock->AddComponent<eng::Rigidbody>();
  auto* rockLog = rock->AddComponent<Recorder>();
  Frames(150);
  EXPECT_NEAR(rock->transform().position().y, -9.2f, 0.05f);
  ASSERT_EQ(rockLog->Count("collision"), 1);
  EXPECT_EQ(rockLog->collisions[0].collider, floor);
  const int zoneEntries = zoneLog->Count("enter Wall");
  Steps(3);
  EXPECT_EQ(zoneLog->Count("enter Wall"), zoneEntries);
  EXPECT_EQ(zoneLog->Count("exit Wall"), 0);  // leaving by switching off says nothing

  if (!GetParam().switchOn) return;
  GetParam().switchOn(wall);
  EXPECT_TRUE(eng::Physics::Raycast(vec3(0, 1.5f, 0), vec3(0, 0, 1), hit, 100, eng::kAllLayers,
                                    eng::QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, wall);
  Steps(1);
  EXPECT_EQ(zoneLog->Count("enter Wall"), zoneEntries + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisabledTest,
    ::testing::Values(OffCase{"DisabledComponent", [](eng::BoxCollider* b) { b->enabled(false); },
                              [](eng::BoxCollider* b) { b->enabled(true); }},
                      OffCase{"InactiveObject",
                              [](eng::BoxCollider* b) { b->gameObject()->SetActive(false); },
                              [](eng::BoxCollider* b) { b->gameObject()->SetActive(true); }},
                      OffCase{"InactiveParent",
                              [](eng::BoxCollider* b) {
                                eng::GameObject* parent = b->scene()->CreateGameObject("Parent");
                                b->gameObject()->SetParent(parent);
                                parent->SetActive(false);
                              },
                              [](eng::BoxCollider* b) { b->gameObject()->parent()->SetActive(true); }},
                      OffCase{"DestroyedObject",
                              [](eng::BoxCollider* b) { b->scene()->Destroy(b->gameObject()); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchingToTriggerAtRunTimeLetsBodiesThrough) {
  auto* shelf = Box("Shelf", vec3(0), vec3(4, 0.5f, 4));
  Box("Floor", vec3(0, -5, 0), vec3(10, 1, 10));
  eng::GameObject* g = Make("Ball", vec3(0, 2, 0));
  g->AddComponent<eng::SphereCollider>()->radius = 0.5f;
  g->AddComponent<eng::Rigidbody>();
  auto* log = g->AddComponent<Recorder>();
  Frames(90);
  EXPECT_NEAR(g->transform().position().y, 0.75f, 0.03f);
  shelf->isTrigger = true;
  Frames(120);
  EXPECT_NEAR(g->transform().position().y, -4.0f, 0.03f);
  EXPECT_EQ(log->Count("enter Shelf"), 1);
  EXPECT_EQ(log->Count("exit Shelf"), 1);
  EXPECT_EQ(log->Count("collision Shelf"), 1);  // only as the solid it was
}

// A collider grows through its fields or through its transform's scale.
struct GrowCase {
  const char* name;
  // To `factor` times its height `height` (its size's, or its scale's 1).
  void (*grow)(eng::BoxCollider& box, float height, float factor);
};

class GrowTest : public PhysicsTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(GrowTest, AGrownFloorLiftsTheBoxRestingOnIt) {
  auto* floor = Box("Floor", vec3(0), vec3(10, 1, 10));
  eng::GameObject* g = Make("Box", vec3(0, 3, 0));
  g->AddComponent<eng::BoxCollider>();
  g->AddComponent<eng::Rigidbody>();
  Frames(300);
  ASSERT_NEAR(g->transform().position().y, 1.0f, 0.03f);
  ASSERT_TRUE(g->GetComponent<eng::Rigidbody>()->IsSleeping());
  GetParam().grow(*floor, 1, 3);  // the top rises by one and wakes the box resting on it
  Frames(120);
  EXPECT_NEAR(g->transform().position().y, 2.0f, 0.05f);
}

TEST_P(GrowTest, AGrowingTriggerMeetsWhatItReachesAndLeavesItWhenItShrinks) {
  auto* zone = Box("Zone", vec3(0), vec3(2, 2, 2));  // y from -1 to 1
  zone->isTrigger = true;
  auto* log = zone->gameObject()->AddComponent<Recorder>();
  Make("Ball", vec3(0, 1.5f, 0))->AddComponent<eng::SphereCollider>()->radius = 0.25f;
  Steps(2);
  EXPECT_TRUE(log->log.empty());
  GetParam().grow(*zone, 2, 1.5f);  // up to 1.5: the ball's lower half is in
  Steps(2);
  EXPECT_EQ(log->log, (std::vector<std::string>{"enter Ball", "stay Ball", "stay Ball"}));
  log->log.clear();
  GetParam().grow(*zone, 2, 1);
  Steps(1);
  EXPECT_EQ(log->log, std::vector<std::string>{"exit Ball"});
}

INSTANTIATE_TEST_SUITE_P(Ways, GrowTest,
                         ::testing::Values(GrowCase{"Size", [](eng::BoxCollider& b, float height,
                                                               float k) { b.size.y = height * k; }},
                                           GrowCase{"Scale",
                                                    [](eng::BoxCollider& b, float, float k) {
                                                      b.transform().localScale(vec3(1, k, 1));
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CallbacksReachDisabledComponentsButNotDestroyedOnes) {
  auto* zone = Box("Zone", vec3(0), vec3(2));
  zone->isTrigger = true;
  auto* off = zone->gameObject()->AddComponent<Recorder>();
  off->enabled(false);
  auto* doomed = zone->gameObject()->AddComponent<Recorder>();
  engine.scene().Destroy(doomed);
  Make("Thing", vec3(0))->AddComponent<eng::SphereCollider>();
  Steps(1);
  EXPECT_EQ(off->log, (std::vector<std::string>{"enter Thing", "stay Thing"}));
}

// Contact callbacks go only to the types that answer them: each of these
// answers all four, however it came onto the object.
class InheritedRecorder : public Recorder {};
class ListedRecorder : public Recorder {};
class ListedInheritedRecorder : public ListedRecorder {};
class Bystander : public eng::Component {};

struct AnswerCase {
  const char* name;
  std::function<Recorder*(eng::GameObject&)> add;
};
class AnswerTest : public PhysicsTest, public ::testing::WithParamInterface<AnswerCase> {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    auto& r = eng::TypeRegistry::Get();
    if (!r.Find("TestListedRecorder")) {
      r.Component<ListedRecorder>("TestListedRecorder");
      r.Component<ListedInheritedRecorder>("TestListedInheritedRecorder").base<ListedRecorder>();
      r.Component<Bystander>("TestBystander");
    }
  }
};

TEST_P(AnswerTest, EveryComponentThatAnswersHearsEnterStayExitAndCollisions) {
  auto* zone = Box("Zone", vec3(0), vec3(2));
  zone->isTrigger = true;
  zone->gameObject()->AddComponent<Bystander>();
  Recorder* heard = GetParam().add(*zone->gameObject());
  eng::GameObject* thing = Make("Thing", vec3(0));
  thing->AddComponent<eng::SphereCollider>();
  Steps(2);
  thing->transform().position(vec3(5, 0, 0));
  Steps(1);
  EXPECT_EQ(heard->log, (std::vector<std::string>{"enter Thing", "stay Thing", "stay Thing", "exit Thing"}));

  zone->isTrigger = false;
  auto* body = thing->AddComponent<eng::Rigidbody>();
  body->useGravity = false;
  body->velocity(vec3(-10, 0, 0));
  Steps(30);
  EXPECT_EQ(heard->Count("collision Thing"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AnswerTest,
    ::testing::Values(
        AnswerCase{"Template", [](eng::GameObject& g) -> Recorder* { return g.AddComponent<Recorder>(); }},
        AnswerCase{"TemplateInherited",
                   [](eng::GameObject& g) -> Recorder* { return g.AddComponent<InheritedRecorder>(); }},
        AnswerCase{"Instance",
                   [](eng::GameObject& g) {
                     return static_cast<Recorder*>(g.AddComponentInstance(std::make_unique<Recorder>()));
                   }},
        AnswerCase{"Registered",
                   [](eng::GameObject& g) {
                     return static_cast<Recorder*>(
                         g.AddComponent(*eng::TypeRegistry::Get().Find("TestListedRecorder")));
                   }},
        AnswerCase{"RegisteredInherited",
                   [](eng::GameObject& g) {
                     return static_cast<Recorder*>(
                         g.AddComponent(*eng::TypeRegistry::Get().Find("TestListedInheritedRecorder")));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler that removes what it touches: the rest of the step goes on.
class Eater : public eng::Component {
 public:
  int eaten = 0;
  void OnTriggerEnter(eng::Collider& other) override {
    ++eaten;
    other.scene()->Destroy(other.gameObject());
  }
};

TEST_F(PhysicsTest, HandlersMayDestroyWhatTheyTouch) {
  auto* mouth = Box("Mouth", vec3(0), vec3(4));
  mouth->isTrigger = true;
  auto* eater = mouth->gameObject()->AddComponent<Eater>();
  for (int i = 0; i < 5; ++i)
    Make("Crumb", vec3(0.3f * static_cast<float>(i), 0, 0))->AddComponent<eng::SphereCollider>();
  Frames(10);
  EXPECT_EQ(eater->eaten, 5);
  EXPECT_EQ(world().colliderCount(), 1u);
  EXPECT_EQ(world().contactPairCount(), 0u);
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeverMeet) {
  const int ghosts = 9;
  eng::Physics::IgnoreLayerCollision(ghosts, 0);
  EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(0, ghosts));
  auto* zone = Box("Zone", vec3(0), vec3(2));
  zone->isTrigger = true;
  auto* log = zone->gameObject()->AddComponent<Recorder>();
  Make("Ghost", vec3(0), ghosts)->AddComponent<eng::SphereCollider>();
  Make("Solid", vec3(0), 1)->AddComponent<eng::SphereCollider>();
  Steps(2);
  EXPECT_EQ(log->Count("enter Ghost"), 0);
  EXPECT_EQ(log->Count("enter Solid"), 1);
}

}  // namespace
}  // namespace physics_test
