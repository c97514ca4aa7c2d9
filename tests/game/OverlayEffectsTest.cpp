// The effects drawn by the overlay camera in the real scene: the progress
// sparkles stay on the HUD's bar whatever the window's shape.
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Setup.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ui/FXParticleCanvasLerp.h"

namespace {

class OverlayEffectsTest : public game_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    LoadGameScene();
    fx = engine->scene().Find("OverlayEffects/BarSparkles")->GetComponent<FXParticleCanvasLerp>();
    camera = engine->scene().Find("OverlayEffects/EffectsCamera")->GetComponent<eng::Camera>();
    // The HUD shows the bar once play starts.
    eng::InputEvent tap;
    tap.type = eng::InputEvent::Type::Press;
    tap.path = "HUD/TapToPlay";
    engine->input().Queue(tap);
    Step(40);  // the bar comes as the menu icons go
    bar = engine->scene().Find("HUD/LevelProgress/Fill")->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(fx && camera && bar);
  }
  static void ExpectNear(eng::vec2 a, eng::vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1.0f) << what;
    EXPECT_NEAR(a.y, b.y, 1.0f) << what;
  }

  FXParticleCanvasLerp* fx = nullptr;
  eng::Camera* camera = nullptr;
  eng::RectTransform* bar = nullptr;
};

TEST_F(OverlayEffectsTest, TheSparklesRideTheBarInEveryWindowShape) {
  // The portrait window of the content: the ends written there still hold.
  EXPECT_NEAR(fx->startPosition.x, -1.943f, 0.02f);
  EXPECT_NEAR(fx->finishPosition.x, 1.943f, 0.02f);
  EXPECT_NEAR(fx->startPosition.y, -1996.188f, 0.02f);

  for (eng::vec2 window : {eng::vec2(540, 960), eng::vec2(1280, 720), eng::vec2(600, 1300)}) {
    engine->input().screenSize(window);
    Step(2);
    eng::vec2 c[4];
    bar->GetScreenCorners(c);
    ExpectNear(eng::vec2(camera->WorldToScreenPoint(fx->startPosition)), (c[0] + c[1]) * 0.5f, "empty end");
    ExpectNear(eng::vec2(camera->WorldToScreenPoint(fx->finishPosition)), (c[2] + c[3]) * 0.5f, "full end");
  }
}

// The ends are worked out again only when something they depend on changes:
// each change below must still move them onto the bar.
TEST_F(OverlayEffectsTest, TheSparklesFollowTheCameraTheLensAndTheBar) {
  eng::Transform& eye = camera->transform();
  eng::GameObject* above = camera->gameObject()->parent();
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the camera moved", [&] { eye.position(eye.position() + eng::vec3(0.5f, 0.25f, 0)); }},
      {"the camera turned",
       [&] {
         eye.Rotate({0, 0, 10});
       }},
      {"an object above the camera moved",
       [&] {
         if (above) above->transform().position(above->transform().position() + eng::vec3(0, 0.5f, 0));
       }},
      {"the lens widened", [&] { camera->fieldOfView += 5; }},
      {"the bar moved", [&] { bar->anchoredPosition(bar->anchoredPosition() + eng::vec2(40, -30)); }},
      {"someone else moved the ends", [&] { fx->startPosition = fx->finishPosition = eng::vec3(0.0f); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    Step(2);
    eng::vec2 c[4];
    bar->GetScreenCorners(c);
    ExpectNear(eng::vec2(camera->WorldToScreenPoint(fx->startPosition)), (c[0] + c[1]) * 0.5f, "empty end");
    ExpectNear(eng::vec2(camera->WorldToScreenPoint(fx->finishPosition)), (c[2] + c[3]) * 0.5f, "full end");
  }
}

}  // namespace
