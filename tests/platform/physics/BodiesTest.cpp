// Rigid bodies: falling, resting, collisions, the kinematic switch, forces,
// determinism.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

namespace physics_test {
namespace {

using eng::vec3;

// Drops, pushes and freezes bodies in a real engine and checks where they end up, what collisions
// they report and who owns the physics world. Tests build objects from colliders and a Rigidbody,
// run the engine, then read transforms and velocities. Time passes in two units: Frames advances
// rendered frames, Steps advances physics steps of 0.02 seconds, and 60 frames hold 50 steps. A
// collider without a Rigidbody is static. Later tests load scenes, to show that results repeat
// exactly and that colliders come and go with their scene.
struct RestCase {
  const char* name;
  std::function<void(eng::GameObject*)> build;
  float restY;  // height of the object's origin at rest on a floor whose top is y = 0.5
};

class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, FallsOntoStaticBoxAndRestsAtItsHeight) {
  Box("Floor", vec3(0), vec3(10, 1, 10));
  // The small sideways offset lets the test catch a body that drifts or snaps to the centre of the
  // floor while it lands.
  eng::GameObject* g = Make("Body", vec3(0.3f, 4, -0.2f));
  // The colliders go on before the Rigidbody, which therefore finds its shape complete when it is
  // added.
  GetParam().build(g);
  auto* rb = g->AddComponent<eng::Rigidbody>();
  Frames(180);
  const vec3 p = g->transform().position();
  EXPECT_NEAR(p.y, GetParam().restY, 0.03f);
  EXPECT_NEAR(p.x, 0.3f, 0.05f);
  EXPECT_NEAR(p.z, -0.2f, 0.05f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

// Each expected height is 0.5 for the floor's top plus the distance from the object's origin down
// to its lowest point. The plain box gives 0.5 + 0.5 = 1, and the sphere 0.5 + 0.75 = 1.25. The
// box offset by 0.5 has its underside at the origin, which leaves 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RestTest,
    ::testing::Values(
        RestCase{"Box", [](eng::GameObject* g) { g->AddComponent<eng::BoxCollider>(); }, 1.0f},
        RestCase{"Sphere", [](eng::GameObject* g) { g->AddComponent<eng::SphereCollider>()->radius = 0.75f; },
                 1.25f},
        RestCase{"ScaledBox",
                 [](eng::GameObject* g) {
                   // The scale applies to the collider as well: half of the height 3 is 1.5, and
                   // 0.5 + 1.5 = 2.
                   g->transform().localScale(vec3(2, 3, 2));
                   g->AddComponent<eng::BoxCollider>();
                 },
                 2.0f},
        RestCase{"OffsetCentre",
                 [](eng::GameObject* g) { g->AddComponent<eng::BoxCollider>()->center = vec3(0, 0.5f, 0); },
                 0.5f},
        RestCase{"LyingCapsule",
                 [](eng::GameObject* g) {
                   auto* c = g->AddComponent<eng::CapsuleCollider>();
                   // Direction 0 lays the capsule along x, so only its radius counts for the
                   // height: 0.5 + 0.25 = 0.75.
                   c->direction = 0;
                   c->radius = 0.25f;
                   c->height = 2;
                 },
                 0.75f},
        RestCase{"ConvexMesh",
                 [](eng::GameObject* g) {
                   auto* m = g->AddComponent<eng::MeshCollider>();
                   m->mesh = eng::MakePrimitiveMesh("cube");
                   m->convex = true;
                 },
                 1.0f},
        RestCase{"TwoChildBoxes",
                 [](eng::GameObject* g) {
                   // The parent has no collider of its own; its body has to take the shape of the
                   // two children. Each child's underside is at -0.25 - 0.25 = -0.5, so the parent
                   // rests at 1.
                   for (float x : {-1.0f, 1.0f}) {
                     auto* child = g->scene()->CreateGameObject("Part", g);
                     child->transform().localPosition(vec3(x, -0.25f, 0));
                     child->AddComponent<eng::BoxCollider>()->size = vec3(1, 0.5f, 1);
                   }
                 },
                 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FallingCapsuleRaisesCollisionEnterOnceOnEachSide) {
  auto* floor = Box("Floor", vec3(0), vec3(10, 1, 10));
  auto* floorLog = floor->gameObject()->AddComponent<Recorder>();
  eng::GameObject* g = Make("Capsule", vec3(0, 3, 0));
  g->AddComponent<eng::CapsuleCollider>();
  g->AddComponent<eng::Rigidbody>();
  auto* log = g->AddComponent<Recorder>();
  Frames(180);

  // Stops the test here if there was no collision, because the first entry is read next.
  ASSERT_EQ(log->Count("collision"), 1) << ::testing::PrintToString(log->log);
  ASSERT_EQ(floorLog->Count("collision"), 1);
  const eng::Collision& c = log->collisions[0];
  EXPECT_EQ(c.collider, floor);
  EXPECT_EQ(c.gameObject, floor->gameObject());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(c.point.y, 0.5f, 0.05f);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);   // away from the floor, towards the capsule
  // The sign shows the convention: the other object's velocity minus one's own, so a capsule
  // falling onto a resting floor sees a positive y.
  EXPECT_GT(c.relativeVelocity.y, 3.0f);  // it hit the floor at speed
  EXPECT_GE(c.contactCount(), 1);
  // The floor's record mirrors the capsule's: normal and relative velocity are the same with the
  // opposite sign.
  const eng::Collision& f = floorLog->collisions[0];
  EXPECT_EQ(f.gameObject, g);
  EXPECT_EQ(f.rigidbody, g->GetComponent<eng::Rigidbody>());
  EXPECT_NEAR(f.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(f.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
  EXPECT_NEAR(g->transform().position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverCollide) {
  auto* a = Box("A", vec3(0), vec3(2));
  // The boxes are 2 wide and only 0.5 apart, so they overlap from the start and silence is due to
  // both being static.
  auto* b = Box("B", vec3(0.5f, 0, 0), vec3(2));
  auto* la = a->gameObject()->AddComponent<Recorder>();
  auto* lb = b->gameObject()->AddComponent<Recorder>();
  Frames(10);
  EXPECT_TRUE(la->log.empty());
  EXPECT_TRUE(lb->log.empty());
}

// The stacking level: a dropped pancake turns kinematic on its first contact.
class FreezeOnContact : public eng::Component {
 public:
  int hits = 0;
  // Switches the body from inside the collision callback, so the change arrives while contacts are
  // being reported. Counting goes on afterwards, which shows whether a frozen body still gets
  // events.
  void OnCollisionEnter(const eng::Collision&) override {
    ++hits;
    GetComponent<eng::Rigidbody>()->isKinematic = true;
  }
};

TEST_F(PhysicsTest, BodyTurnedKinematicOnFirstContactStaysThere) {
  Box("Pan", vec3(0), vec3(10, 1, 10));
  eng::GameObject* lower = Make("Lower", vec3(0, 2, 0));
  lower->AddComponent<eng::BoxCollider>()->size = vec3(2, 0.2f, 2);
  // The impulse makes the pancake hit the pan fast, a harder case for stopping at the first
  // contact than a plain fall.
  lower->AddComponent<eng::Rigidbody>()->AddForce(vec3(0, -10, 0), eng::ForceMode::Impulse);
  auto* lowerHook = lower->AddComponent<FreezeOnContact>();
  Frames(60);
  const vec3 landed = lower->transform().position();
  // The pan's top at 0.5 plus half of the thickness 0.2 gives 0.6. The tolerance is wide because
  // the body freezes at first touch and does not settle.
  EXPECT_NEAR(landed.y, 0.6f, 0.15f);
  eng::GameObject* upper = Make("Upper", vec3(0, 3, 0));
  upper->AddComponent<eng::BoxCollider>()->size = vec3(2, 0.2f, 2);
  upper->AddComponent<eng::Rigidbody>();
  auto* upperHook = upper->AddComponent<FreezeOnContact>();
  Frames(120);
  EXPECT_EQ(lowerHook->hits, 2);  // the pan, then the pancake landing on it
  EXPECT_EQ(upperHook->hits, 1);
  // Compared exactly: the second pancake must not shift the frozen one at all.
  EXPECT_EQ(lower->transform().position(), landed);
  // Two half thicknesses of 0.1 lie between the centres.
  EXPECT_NEAR(upper->transform().position().y, landed.y + 0.2f, 0.15f);
}

TEST_F(PhysicsTest, TurningKinematicFreezesBodyWhereItIsAndBackLetsItFall) {
  eng::GameObject* g = Make("Body", vec3(0, 10, 0));
  g->AddComponent<eng::SphereCollider>();
  auto* rb = g->AddComponent<eng::Rigidbody>();
  Frames(30);
  ASSERT_LT(rb->velocity().y, -2.0f);
  // isKinematic is a plain field, so writing it runs no code; the physics side has to notice the
  // new value later.
  rb->isKinematic = true;
  EXPECT_EQ(rb->velocity(), vec3(0));  // taken up at once by the next call
  const vec3 frozen = g->transform().position();
  Frames(60);
  EXPECT_EQ(g->transform().position(), frozen);
  EXPECT_EQ(rb->velocity(), vec3(0));
  rb->AddForce(vec3(0, 100, 0), eng::ForceMode::Impulse);  // ignored while kinematic
  Frames(5);
  EXPECT_EQ(g->transform().position(), frozen);

  rb->isKinematic = false;
  Frames(30);
  // Falling at least one unit also shows that the upward impulse given while kinematic was dropped
  // and not saved for later.
  EXPECT_LT(g->transform().position().y, frozen.y - 1.0f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesMovingBodies) {
  Box("Floor", vec3(0), vec3(20, 1, 20));
  eng::GameObject* pusher = Make("Pusher", vec3(-3, 1, 0));
  pusher->AddComponent<eng::BoxCollider>();
  auto* krb = pusher->AddComponent<eng::Rigidbody>();
  krb->isKinematic = true;
  // Moves the transform by 0.05 in each physics step, so 50 steps cover 2.5, from -3 to -0.5.
  pusher->AddComponent<Mover>()->step = vec3(0.05f, 0, 0);
  eng::GameObject* box = Make("Box", vec3(0, 1, 0));
  box->AddComponent<eng::BoxCollider>();
  box->AddComponent<eng::Rigidbody>();
  Frames(60);  // 50 steps: the pusher reaches x = -0.5
  EXPECT_NEAR(pusher->transform().position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-5f);
  Frames(60);
  EXPECT_GT(box->transform().position().x, 1.0f);  // pushed along ahead of it
  // Two unit boxes that touch have centres 1 apart; 0.9 leaves room for a slight overlap during
  // the push.
  EXPECT_GT(box->transform().position().x, pusher->transform().position().x + 0.9f);
}

// One way of applying the same input, with the velocity it has to produce.
struct ForceCase {
  const char* name;
  eng::ForceMode mode;
  vec3 expectedVelocity;  // after one step, mass 2, input (4, 0, 0)
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, ChangesVelocityByMode) {
  eng::GameObject* g = Make("Body", vec3(0));
  g->AddComponent<eng::SphereCollider>();
  auto* rb = g->AddComponent<eng::Rigidbody>();
  // Gravity and angular drag are off, so the velocity after one step comes from the applied force
  // alone.
  rb->useGravity = false;
  rb->mass = 2;
  rb->angularDrag = 0;
  rb->AddForce(vec3(4, 0, 0), GetParam().mode);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity.x, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
}

// Force and Acceleration act over the step of 0.02 s, and only Force and Impulse divide by the
// mass of 2. An input of 4 gives 4 / 2 * 0.02 = 0.04, then 4 * 0.02 = 0.08, 4 / 2 = 2, and 4
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceTest,
    ::testing::Values(ForceCase{"Force", eng::ForceMode::Force, vec3(4 / 2.0f * 0.02f, 0, 0)},
                      ForceCase{"Acceleration", eng::ForceMode::Acceleration, vec3(4 * 0.02f, 0, 0)},
                      ForceCase{"Impulse", eng::ForceMode::Impulse, vec3(2, 0, 0)},
                      ForceCase{"VelocityChange", eng::ForceMode::VelocityChange, vec3(4, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ContinuousForceLastsOneStepAndTorqueSpins) {
  eng::GameObject* g = Make("Body", vec3(0));
  g->AddComponent<eng::SphereCollider>();
  auto* rb = g->AddComponent<eng::Rigidbody>();
  rb->useGravity = false;
  rb->angularDrag = 0;
  // Without a mode the force is continuous and lasts one step: 10 * 0.02 = 0.2. Had it stayed for
  // the three steps, the speed would be 0.6.
  rb->AddForce(vec3(0, 0, 10));
  Steps(3);
  EXPECT_NEAR(rb->velocity().z, 10 * 0.02f, 1e-4f);  // not applied again in later steps
  rb->AddTorque(vec3(1, 0, 0), eng::ForceMode::Impulse);
  Steps(1);
  EXPECT_GT(rb->angularVelocity().x, 0.5f);
  EXPECT_NEAR(rb->angularVelocity().y, 0, 1e-5f);
  const vec3 before = g->transform().eulerAngles();
  Steps(10);
  EXPECT_NE(g->transform().eulerAngles(), before);  // the spin reaches the transform
}

TEST_F(PhysicsTest, GravityOffAndVelocitySetBeforeJoiningAreKept) {
  eng::GameObject* g = engine.scene().CreateGameObject("Body");
  // An inactive object is not in the physics world yet, so the velocity has to be kept by the
  // component until the object is activated.
  g->SetActive(false);
  g->AddComponent<eng::SphereCollider>();
  auto* rb = g->AddComponent<eng::Rigidbody>();
  rb->useGravity = false;
  rb->velocity(vec3(1, 0, 0));  // steered by velocity, set while not yet in the world
  g->SetActive(true);
  Frames(60);
  // A speed of 1 for 60 frames, one second, covers a distance of 1.
  EXPECT_NEAR(g->transform().position().x, 1.0f, 0.02f);
  EXPECT_NEAR(g->transform().position().y, 0.0f, 1e-5f);
}

// The same scene twice, and once more after a reload: bit-identical results.
std::vector<vec3> RunPile(eng::Engine& engine, int frames) {
  std::vector<vec3> out;
  for (int i = 0; i < frames; ++i) engine.Frame(1 / 60.f);
  // Takes two vectors from each root, in scene order, so two runs can be compared element by
  // element.
  for (auto& r : engine.scene().roots()) {
    out.push_back(r->transform().position());
    out.push_back(r->transform().eulerAngles());
  }
  return out;
}

// Builds a floor and twelve pieces outside any engine, as a scene builder has to return them; the
// caller takes ownership. It uses no random values or outside state, so each call gives the same
// scene, which the determinism test needs.
std::vector<std::unique_ptr<eng::GameObject>> BuildPile() {
  std::vector<std::unique_ptr<eng::GameObject>> roots;
  auto floor = std::make_unique<eng::GameObject>("Floor");
  floor->AddComponentInstance(std::make_unique<eng::BoxCollider>());
  floor->transform().localScale(vec3(20, 1, 20));
  roots.push_back(std::move(floor));
  for (int i = 0; i < 12; ++i) {
    auto g = std::make_unique<eng::GameObject>("Piece");
    // The pieces are spaced 1.1 apart in height, and shifted and turned a little, so that they
    // tumble over one another instead of forming a tidy stack.
    g->transform().localPosition(vec3(0.3f * static_cast<float>(i % 3), 1.5f + 1.1f * static_cast<float>(i),
                                      0.2f * static_cast<float>(i % 2)));
    g->transform().localEulerAngles(vec3(10.0f * static_cast<float>(i), 20, 0));
    // Odd pieces are spheres and even ones boxes, which gives contacts between both shapes.
    if (i % 2)
      g->AddComponentInstance(std::make_unique<eng::SphereCollider>());
    else
      g->AddComponentInstance(std::make_unique<eng::BoxCollider>());
    g->AddComponentInstance(std::make_unique<eng::Rigidbody>());
    roots.push_back(std::move(g));
  }
  return roots;
}

TEST_F(PhysicsTest, SameInputsGiveTheSameResultsAcrossEnginesAndReloads) {
  std::vector<vec3> first, again, other;
  {
    engine.RegisterScene(0, BuildPile);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    first = RunPile(engine, 150);
    // Loading the same scene again replaces the simulated objects with a freshly built set, so
    // nothing of the first run may show in the second.
    ASSERT_TRUE(engine.LoadSceneNow(0));
    again = RunPile(engine, 150);
  }
  {
    // A second engine runs while the first still exists, so state shared between engines would
    // show up as a difference.
    eng::Engine second;
    second.RegisterScene(0, BuildPile);
    ASSERT_TRUE(second.LoadSceneNow(0));
    other = RunPile(second, 150);
  }
  // 13 roots with two vectors each; this also rules out comparing empty lists.
  ASSERT_EQ(first.size(), 26u);
  // Exact equality without a tolerance: even a rounding difference counts as a failure.
  EXPECT_EQ(first, again);
  EXPECT_EQ(first, other);
  EXPECT_EQ(world().colliderCount(), 13u);  // the first scene's colliders left at the reload
  EXPECT_EQ(world().bodyCount(), 12u);
}

TEST_F(PhysicsTest, ObjectsKeptAcrossAReloadStayInTheFreshWorld) {
  engine.RegisterScene(0, [] {
    std::vector<std::unique_ptr<eng::GameObject>> roots;
    auto crate = std::make_unique<eng::GameObject>("Crate");
    crate->transform().localPosition(vec3(0, 3, 0));
    crate->AddComponentInstance(std::make_unique<eng::BoxCollider>());
    roots.push_back(std::move(crate));
    return roots;
  });
  ASSERT_TRUE(engine.LoadSceneNow(0));
  // Floor and ball are made after the load and belong to the loaded scene, so without
  // DontDestroyOnLoad they would go with it at the next load.
  auto* floor = Box("Floor", vec3(0), vec3(10, 1, 10));
  engine.scene().DontDestroyOnLoad(floor->gameObject());
  eng::GameObject* ball = Make("Ball", vec3(3, 2, 0));
  ball->AddComponent<eng::SphereCollider>();
  ball->AddComponent<eng::Rigidbody>();
  engine.scene().DontDestroyOnLoad(ball);
  Frames(10);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_EQ(world().colliderCount(), 3u);  // floor, ball, and the new scene's crate
  eng::RaycastHit hit;
  // The ray comes down at x = -3, clear of the crate at 0 and the ball at 3, so only the kept
  // floor can be hit.
  ASSERT_TRUE(eng::Physics::Raycast(vec3(-3, 5, 0), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, floor);
  Frames(120);
  // The floor's top at 0.5 plus the default sphere radius of 0.5 gives 1.
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.03f);  // still falls, and lands on the kept floor
}

TEST_F(PhysicsTest, WorldIsOwnedPerEngineAndGoesWithIt) {
  eng::PhysicsWorld* mine = &world();
  EXPECT_EQ(&world(), mine);
  EXPECT_EQ(eng::PhysicsWorld::Find(engine), mine);
  {
    eng::Engine other;
    eng::GameObject* g = other.scene().CreateGameObject("Body");
    g->AddComponent<eng::BoxCollider>();
    g->AddComponent<eng::Rigidbody>();
    // Adding physics components was enough to give the other engine a world of its own.
    ASSERT_NE(eng::PhysicsWorld::Find(other), nullptr);
    EXPECT_NE(eng::PhysicsWorld::Find(other), mine);
    other.Frame(1 / 60.f);
  }  // freed with its bodies still in it
  // Find only looks up and does not create. A world still filed under the address of a destroyed
  // engine would be found here by mistake.
  for (int i = 0; i < 3; ++i) {
    eng::Engine fresh;  // often at the address of the one just freed
    EXPECT_EQ(eng::PhysicsWorld::Find(fresh), nullptr);
  }
  EXPECT_EQ(eng::PhysicsWorld::Find(engine), mine);
}

}  // namespace
}  // namespace physics_test
