#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/input/Input.h"
#include "platform/render/VirtualCamera.h"

namespace eng::test {
namespace {

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, ScreenCentreRayHitsThePointLookedAt) {
  engine().input().screenSize({540, 960});
  const vec3 target(2, 0, 3);
  Camera* cam = MakeCamera({-1, 6, -4}, target);
  const Ray r = cam->ScreenPointToRay({270, 480});
  // Closest approach of the ray to the target.
  const vec3 toTarget = target - r.origin;
  const vec3 closest = r.GetPoint(glm::dot(toTarget, r.direction));
  EXPECT_LT(glm::length(closest - target), 1e-3f);
  EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
  engine().input().screenSize({540, 960});
  Camera* cam = MakeCamera({0, 5, -5}, {0, 0, 0});
  cam->fieldOfView = 45;
  for (vec3 p : {vec3(0, 0, 0), vec3(1, 0.5f, 2), vec3(-2, 1, -1)}) {
    const vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(s.z, glm::dot(p - cam->transform().position(), cam->transform().forward()), 1e-3f);
    const Ray r = cam->ScreenPointToRay(vec2(s));
    const vec3 closest = r.GetPoint(glm::dot(p - r.origin, r.direction));
    EXPECT_LT(glm::length(closest - p), 1e-3f);
    EXPECT_LT(glm::length(cam->ScreenToWorldPoint(s) - p), 1e-3f);
  }
  // Up on the screen is up in the world; the bottom-left origin holds.
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, cam->WorldToScreenPoint({0, 0, 0}).y);
  const vec3 behind = cam->WorldToScreenPoint({0, 10, -10});
  EXPECT_LT(behind.z, 0);
}

TEST_F(CameraTest, AspectComesFromTheScreenOrTheTargetOrAnOverride) {
  engine().input().screenSize({540, 960});
  Camera* cam = MakeCamera({0, 0, -1}, {0, 0, 0});
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
  cam->targetTexture = std::make_shared<Texture>(256, 128);
  EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
  cam->aspect(1);
  EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
  cam->ResetAspect();
  EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  Camera* plain = MakeCamera({0, 0, -1}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), plain);
  Camera* tagged = MakeCamera({0, 0, -2}, {0, 0, 0});
  tagged->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), plain);
}

// Virtual cameras: a brain on the real camera, stepped by the null renderer.
class VirtualCameraTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    renderer_ = std::make_unique<NullRenderer>(engine());
    cam_ = MakeCamera({0, 0, 0}, {0, 0, 1});
    brain_ = cam_->gameObject()->AddComponent<CameraBrain>();
  }
  void TearDown() override {
    renderer_.reset();
    RenderFixture::TearDown();
  }
  VirtualCamera* MakeVirtual(const char* name, vec3 position, int priority, float blend = 1.0f) {
    GameObject* g = Make(name, position);
    auto* v = g->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->blendTime = blend;
    return v;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine().Frame(0.1f);
  }
  vec3 camPos() const { return cam_->transform().position(); }

  std::unique_ptr<NullRenderer> renderer_;
  Camera* cam_ = nullptr;
  CameraBrain* brain_ = nullptr;
};

TEST_F(VirtualCameraTest, HighestActivePriorityWinsAndTheFirstWinnerIsACut) {
  MakeVirtual("Low", {1, 0, 0}, 10);
  VirtualCamera* high = MakeVirtual("High", {2, 0, 0}, 20);
  high->fieldOfView = 35;
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), high);
  EXPECT_FALSE(brain_->isBlending());
  EXPECT_EQ(camPos(), vec3(2, 0, 0));
  EXPECT_FLOAT_EQ(cam_->fieldOfView, 35);

  high->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera()->gameObject()->name, "Low");
  high->gameObject()->SetActive(true);
  high->enabled(false);
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera()->gameObject()->name, "Low");
}

TEST_F(VirtualCameraTest, TiesGoToTheMostRecentlyRaisedOrActivated) {
  VirtualCamera* a = MakeVirtual("A", {1, 0, 0}, 10, 0);
  VirtualCamera* b = MakeVirtual("B", {2, 0, 0}, 10, 0);
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), b);  // enabled later
  a->Priority(10);                              // raised to the same value
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), a);
  b->priority = 5;  // a plain field write counts too
  Step();
  b->priority = 10;
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), b);
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), a);
}

// The brain picks from the list every camera joins, in creation order;
// raises written into the field in one frame still count in scene order.
TEST_F(VirtualCameraTest, SameFrameFieldRaisesCountInSceneOrderAndTheDestroyedLeave) {
  GameObject* parent = Make("Parent");                    // first in the scene
  VirtualCamera* x = MakeVirtual("X", {1, 0, 0}, 10, 0);  // made first, second in the scene
  VirtualCamera* y = MakeVirtual("Y", {2, 0, 0}, 10, 0);
  y->gameObject()->SetParent(parent);
  Step();
  x->priority = 20;
  y->priority = 20;
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), x);  // raised after Y in scene order
  engine().scene().Destroy(x->gameObject());
  Step(2);
  EXPECT_EQ(brain_->activeVirtualCamera(), y);
  EXPECT_EQ(camPos(), vec3(2, 0, 0));
}

TEST_F(VirtualCameraTest, ChangeOfWinnerBlendsWithEaseInOut) {
  VirtualCamera* a = MakeVirtual("A", {0, 0, 0}, 10);
  a->fieldOfView = 60;
  VirtualCamera* b = MakeVirtual("B", {10, 0, 0}, 0, 1.0f);
  b->fieldOfView = 80;
  Step();
  b->Priority(50);
  Step();  // 0.1 s of 1 s: eased, so well under a tenth of the way
  EXPECT_TRUE(brain_->isBlending());
  EXPECT_NEAR(brain_->blendProgress(), 0.1f, 1e-4f);
  EXPECT_GT(camPos().x, 0.0f);
  EXPECT_LT(camPos().x, 0.5f);
  Step(4);  // half way: the middle of an ease-in-out
  EXPECT_NEAR(camPos().x, 5.0f, 1e-3f);
  EXPECT_NEAR(cam_->fieldOfView, 70.0f, 1e-3f);
  Step(5);
  EXPECT_FALSE(brain_->isBlending());
  EXPECT_NEAR(camPos().x, 10.0f, 1e-4f);
  // The winner moving afterwards is followed at once.
  b->transform().position({12, 0, 0});
  Step();
  EXPECT_NEAR(camPos().x, 12.0f, 1e-4f);
}

TEST_F(VirtualCameraTest, FollowAndLookAtTargets) {
  GameObject* rider = Make("Rider", {3, 0, 4});
  VirtualCamera* v = MakeVirtual("V", {0, 0, 0}, 10);
  v->follow = rider;
  v->followOffset = {0, 5, -5};
  v->lookAt = rider;
  Step();
  EXPECT_LT(glm::length(camPos() - vec3(3, 5, -1)), 1e-4f);
  EXPECT_LT(glm::length(cam_->transform().forward() - glm::normalize(vec3(0, -5, 5))), 1e-4f);
  // A destroyed target reads as none: the camera keeps its own placement.
  engine().scene().Destroy(rider);
  Step();
  EXPECT_EQ(camPos(), vec3(0, 0, 0));
}

TEST_F(VirtualCameraTest, NoVirtualCameraLeavesTheCameraAlone) {
  cam_->transform().position({7, 7, 7});
  Step();
  EXPECT_EQ(brain_->activeVirtualCamera(), nullptr);
  EXPECT_EQ(camPos(), vec3(7, 7, 7));
}

}  // namespace
}  // namespace eng::test
