// The camera switchers: the flip close-up once per world, the touch close-up,
// the travel to the next world, and the line zoom of finger drawing.
#include "game/CameraManagment.h"

#include <memory>

#include "GameFixture.h"
#include "app/Setup.h"
#include "drawing/SplineRiderControll.h"
#include "game/CameraZoomManagment.h"
#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "platform/input/Input.h"
#include "platform/render/VirtualCamera.h"
#include "platform/spline/SplinePath.h"

using eng::GameObject;
using eng::vec3;

namespace {

eng::VirtualCamera* AddCamera(GameObject& parent, const std::string& name, int priority) {
  auto* g = parent.AddChild(std::make_unique<GameObject>(name));
  auto* v = g->AddComponent<eng::VirtualCamera>();
  v->priority = priority;
  return v;
}

class CameraTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    app::RegisterAllTypes();
  }
  // A game manager with no level lists, and one world whose camera point is
  // at `cameraPoint`; the zoom switcher is on only in finger-drawing mode.
  void Build(bool drawSplines = true, vec3 cameraPoint = vec3(30, 0, 0)) {
    auto managers = std::make_unique<GameObject>("Managers");
    auto rig = std::make_unique<GameObject>("CameraRig");
    cams = rig->AddComponent<CameraManagment>();
    zoom = rig->AddComponent<CameraZoomManagment>();
    holder = rig->AddChild(std::make_unique<GameObject>("CameraHolder"));
    flipCam = AddCamera(*holder, "CM FlipCloseUp", 0);
    high = AddCamera(*holder, "CM LineClose", 0);
    low = AddCamera(*holder, "CM LineWide", 0);
    low->fieldOfView = 50;
    high->fieldOfView = 45;
    high->followOffset = vec3(0, 5.6f, 3.0f);
    low->followOffset = vec3(0, 8.4f, 4.5f);
    auto* touch = AddCamera(*holder, "CM TouchCloseUp", 20);
    touch->gameObject()->SetActive(false);
    target = holder->AddChild(std::make_unique<GameObject>("ZoomTarget"));
    cams->camPhase3 = flipCam;
    cams->cameraHolder = holder;
    cams->zoomInCamera = touch->gameObject();
    zoom->zoomCameraHighZoom = high;
    zoom->zoomCameraLowZoom = low;
    zoom->cameraZOomTarget = target;

    gm = managers->AddComponent<GameManager>();
    gm->drawSplines = drawSplines;
    gm->cameraZoom = zoom;
    engine->scene().Add(std::move(rig));
    engine->scene().Add(std::move(managers));

    // The current world: a rider at the origin with two lines, the second an
    // arch from (1, 0, 4) to (3, 0, 4) that bulges to z = 5.5: framed with
    // the rider at its start, at the centre of its bounds, (2, 0, 4.75).
    auto world = std::make_unique<GameObject>("World");
    auto* w = world->AddComponent<TheWorld>();
    w->syrupLevel = true;  // no set-up of its parts needed here
    auto* point = world->AddChild(std::make_unique<GameObject>("CameraPoint"));
    point->transform().localPosition(cameraPoint);
    w->cameraPosition = point;
    auto* riderObject = world->AddChild(std::make_unique<GameObject>("Rider"));
    rider = riderObject->AddComponent<SplineRiderControll>();
    for (float bend : {0.0f, 2.0f}) {
      const float z = bend == 0 ? 0.0f : 4.0f;
      auto* line = world->AddChild(std::make_unique<GameObject>("Line"));
      auto* p = line->AddComponent<eng::SplinePath>();
      p->SetBezierPoints({vec3(1, 0, z), vec3(1, 0, z + bend), vec3(3, 0, z + bend), vec3(3, 0, z)}, false);
      rider->splinePaths.emplace_back(p);
    }
    gm->sessionWorlds.emplace_back(engine->scene().Add(std::move(world)));
    Step();
  }
  void Pointer(eng::InputEvent::Type type) {
    eng::InputEvent e;
    e.type = type;
    engine->input().Queue(e);
  }

  CameraManagment* cams = nullptr;
  CameraZoomManagment* zoom = nullptr;
  GameManager* gm = nullptr;
  SplineRiderControll* rider = nullptr;
  GameObject* holder = nullptr;
  GameObject* target = nullptr;
  eng::VirtualCamera *flipCam = nullptr, *high = nullptr, *low = nullptr;
};

TEST_F(CameraTest, FlipCloseUpSwitchesOncePerWorldUntilTheMoveToTheNextWorld) {
  Build();
  cams->ChangeCameraPriorityPhase3();
  EXPECT_EQ(flipCam->priority, 50);
  flipCam->Priority(7);
  cams->ChangeCameraPriorityPhase3();
  EXPECT_EQ(flipCam->priority, 7) << "a second switch on changes nothing";
  cams->ChangeCameraPriorityPhase2();
  EXPECT_EQ(flipCam->priority, 0);
  flipCam->Priority(7);
  cams->ChangeCameraPriorityPhase2();
  EXPECT_EQ(flipCam->priority, 7) << "a second switch off changes nothing";

  cams->MoveToNextWorld();
  EXPECT_FALSE(cams->started1);
  EXPECT_FALSE(cams->started2);
  EXPECT_EQ(flipCam->priority, 0);
  cams->ChangeCameraPriorityPhase3();
  EXPECT_EQ(flipCam->priority, 50) << "the move re-arms the close-up";
}

TEST_F(CameraTest, LeavingTheLevelCarriesTheRigToTheCurrentWorldsCameraPoint) {
  Build(true, vec3(30, 0, 0));
  GameManager::OnPhaseThreeStartedHandler.Invoke();
  Step(5);  // under 0.1 s: not yet
  EXPECT_TRUE(cams->IsInvoking("MoveToNextWorld"));
  EXPECT_FLOAT_EQ(holder->transform().position().x, 0.0f);
  Step(6 + 60);  // 0.1 s, then half of the 2 s travel
  const float half = holder->transform().position().x;
  EXPECT_GT(half, 5.0f);
  EXPECT_LT(half, 25.0f);
  Step(70);
  EXPECT_NEAR(holder->transform().position().x, 30.0f, 1e-3f);
}

TEST_F(CameraTest, TouchCloseUpIsActiveExactlyWhileTheScreenIsTouched) {
  Build();
  GameObject* touch = cams->zoomInCamera.get();
  EXPECT_FALSE(touch->activeSelf());
  Pointer(eng::InputEvent::Type::PointerDown);
  Step();
  EXPECT_TRUE(touch->activeSelf());
  Step(10);
  EXPECT_TRUE(touch->activeSelf());
  Pointer(eng::InputEvent::Type::PointerUp);
  Step();
  EXPECT_FALSE(touch->activeSelf());
}

TEST_F(CameraTest, LineChangeWidensAtOnceAndClosesInAFifthOfASecondLater) {
  Build();
  EXPECT_EQ(zoom->splineRider.get(), rider);
  rider->splineCounter = 1;                    // the rider moves on a frame before it announces the change
  rider->transform().position(vec3(1, 0, 4));  // having glided to the line's start
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  EXPECT_EQ(high->priority, 0);
  EXPECT_EQ(low->priority, 80);
  Step(11);  // 0.18 s
  EXPECT_EQ(high->priority, 0);
  Step(2);  // past 0.2 s
  EXPECT_EQ(high->priority, 150);
  EXPECT_EQ(low->priority, 80);
  Step(50);  // the target reaches the framing point of the rider's current line after 1 s
  EXPECT_NEAR(glm::distance(target->transform().position(), vec3(2, 0, 4.75f)), 0.0f, 1e-2f);
  // Both views keep their direction and stand back far enough that the line
  // and the rider stay well inside the picture, clear of the HUD at the top.
  for (eng::VirtualCamera* c : {high, low}) {
    const vec3 eye = target->transform().position() + c->followOffset;
    const vec3 axis = glm::normalize(target->transform().position() - eye);
    const float t = std::tan(glm::radians(c->fieldOfView) * 0.5f);
    const float safe = std::min(std::atan(t * 0.6f), std::atan(t * 9.0f / 16.0f * 0.86f));
    EXPECT_GT(glm::dot(glm::normalize(c->followOffset),
                       glm::normalize(c == high ? vec3(0, 5.6f, 3) : vec3(0, 8.4f, 4.5f))),
              0.999f);
    auto* path = rider->splinePaths[1].get();
    for (int i = 0; i <= 10; ++i) {
      const vec3 p = path->GetPointAtDistance(path->length() * static_cast<float>(i) / 10.0f,
                                              eng::EndOfPathInstruction::Stop);
      EXPECT_LT(std::acos(glm::dot(glm::normalize(p - eye), axis)), safe) << "point " << i;
    }
    EXPECT_LT(std::acos(glm::dot(glm::normalize(vec3(1, 0, 4) - eye), axis)), safe) << "the rider";
  }
}

TEST_F(CameraTest, LastLineZoomsOutHalfASecondLater) {
  Build();
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  Step(70);
  SplineRiderControll::OnLastHandler.Invoke();
  Step(27);  // 0.45 s
  EXPECT_EQ(low->fieldOfView, 50.0f);
  EXPECT_EQ(high->priority, 150);
  Step(4);
  EXPECT_EQ(low->fieldOfView, 80.0f);
  EXPECT_EQ(high->priority, 0);
  EXPECT_EQ(low->priority, 80) << "the wide view stays for the last line";
  Step(61);  // the last line is framed whole too: here the first line and the rider
  EXPECT_NEAR(glm::distance(target->transform().position(), vec3(1.5f, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(CameraTest, PhaseEventsHandTheViewBackOnlyAfterPainting) {
  Build();
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  Step(13);
  gm->gamePhase = 0;
  GameManager::OnPhaseChangedHandler.Invoke();
  EXPECT_EQ(high->priority, 150);
  EXPECT_EQ(low->priority, 80);
  gm->gamePhase = 1;
  GameManager::OnPhaseChangedHandler.Invoke();
  EXPECT_EQ(high->priority, 0);
  EXPECT_EQ(low->priority, 0);
}

TEST_F(CameraTest, WithoutFingerDrawingTheZoomCamerasStayOff) {
  Build(false);
  EXPECT_FALSE(zoom->enabled());
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  SplineRiderControll::OnLastHandler.Invoke();
  Step(90);
  EXPECT_EQ(high->priority, 0);
  EXPECT_EQ(low->priority, 0);
  EXPECT_EQ(low->fieldOfView, 50.0f);
}

TEST_F(CameraTest, DisabledSwitchersStopListening) {
  Build();
  zoom->enabled(false);
  cams->enabled(false);
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  GameManager::OnPhaseThreeStartedHandler.Invoke();
  Step(150);
  EXPECT_EQ(low->priority, 0);
  EXPECT_FLOAT_EQ(holder->transform().position().x, 0.0f);
}

}  // namespace
