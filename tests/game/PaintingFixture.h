/*
 * Lets painting tests run the game's managers and rider without a window, drawing through a null
 * renderer. Build takes a drawing template, wires the managers by hand and adds them to the scene,
 * which spawns the world, so the rider can be found only after that. A test then starts play,
 * queues input and steps frames through the base fixture. The content is loaded once and shared
 * between tests, while the engine and its systems are made anew for each.
 */
#pragma once
// A level for the painting tests, built in code: the managers with the
// tap-to-play panel, a camera over the pan, the pan's ray surface, and a
// kitchen world holding the game's real rider rig; the drawing is either a
// few straight lines or one of the game's drawings.
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Setup.h"
#include "drawing/ParticleMasterControll.h"
#include "drawing/PipicaControll.h"
#include "drawing/ShowPathTrail.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "game/TapToPlay.h"
#include "game/TheWorld.h"
#include "phases/ColorPickerSPlines.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/FieldType.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace game_test {

inline eng::InputEvent Pointer(eng::InputEvent::Type type, eng::vec2 at) {
  eng::InputEvent e;
  e.type = type;
  e.position = at;
  return e;
}

// One stroke of a test drawing. The flag puts it under the Fill or the Outline child, and the
// material must be a name the game's content knows.
struct Line {
  float length = 4;
  bool fill = false;
  std::string material = "Strawberry";
};

// Loading happens on the first call in the process; later calls return the same shared content, so
// a test that changed an asset would affect those after it.
inline eng::Content& GameContent() {
  static bool loaded = false;
  if (!loaded) {
    eng::ContentErrors errors;
    app::LoadGameContent(std::string(PANCAKE_SOURCE_DIR) + "/content", {}, errors);
    loaded = true;
  }
  return eng::Content::Main();
}

// Straight lines side by side along +X, 0.5 apart in z, centred on the pan.
inline eng::TemplateRef LinesDrawing(std::vector<Line> lines) {
  // The lines are captured by value because the template can be built after this function has
  // returned, and more than once.
  return MakeTemplate("Lines", [lines] {
    auto root = std::make_unique<eng::GameObject>("Lines");
    auto* paths = root->AddComponent<GetPathsFromTemplate>();
    eng::GameObject* outline = root->AddChild(std::make_unique<eng::GameObject>("Outline"));
    eng::GameObject* fill = root->AddChild(std::make_unique<eng::GameObject>("Fill"));
    for (size_t i = 0; i < lines.size(); ++i) {
      auto line = std::make_unique<eng::GameObject>("Line" + std::to_string(i));
      auto* p = line->AddComponent<eng::SplinePath>();
      const float l = lines[i].length, z = -1.0f + 0.5f * static_cast<float>(i), x = -l / 2;
      // Control points at thirds of the length make the Bezier a straight line run through at an
      // even pace.
      p->SetBezierPoints({{x, 0, z}, {x + l / 3, 0, z}, {x + 2 * l / 3, 0, z}, {x + l, 0, z}}, false);
      line->AddComponent<ColorPickerSPlines>()->splineMat =
          GameContent().GetAsset<eng::Material>(lines[i].material);
      // The list keeps the order the lines were given in, outlines and fills mixed. The pointer
      // stays good when the line is handed to its parent, as the move passes on ownership and not
      // the object.
      paths->splinePaths.emplace_back(p);
      (lines[i].fill ? fill : outline)->AddChild(std::move(line));
    }
    return root;
  });
}

// The world's references are set by looking children up by path in the rig, so renaming one of
// them in the content breaks this function.
inline eng::TemplateRef Kitchen() {
  return MakeTemplate("Kitchen", [] {
    auto root = std::make_unique<eng::GameObject>("Kitchen");
    auto* w = root->AddComponent<TheWorld>();
    auto rig = GameContent().FindTemplate("RiderRig")->Build();
    eng::GameObject* r = root->AddChild(std::move(rig));
    w->splineRider = r->FindChild("Rider")->GetComponent<SplineRiderControll>();
    w->pipicaControll = r->FindChild("Pipica/Dispenser")->GetComponent<PipicaControll>();
    w->particleMasterControll = r->FindChild("PaintManager")->GetComponent<ParticleMasterControll>();
    w->pathTrail = r->FindChild("PathTrail")->GetComponent<ShowPathTrail>();
    return root;
  });
}

class PaintingFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameContent();
    renderer = std::make_unique<eng::NullRenderer>(*engine);
    anim = std::make_unique<eng::AnimSystem>(*engine);
    ui = std::make_unique<eng::UiSystem>(*engine);
  }
  // The three systems were made from the engine, so they go first, last made to first made, before
  // the base fixture tears down.
  void TearDown() override {
    ui.reset();
    anim.reset();
    renderer.reset();
    GameFixture::TearDown();
  }

  void Build(eng::TemplateRef drawing, bool drawSplines = false) {
    auto cam = std::make_unique<eng::GameObject>("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().position({0, 9, 0.01f});
    // The camera looks almost straight down, so the usual upward axis would nearly line up with
    // the view. Taking -Z as up gives a stable picture with -Z towards the top of the screen.
    cam->transform().rotation(eng::LookRotation(eng::vec3(0, -9, -0.01f), eng::vec3(0, 0, -1)));
    camera = cam->AddComponent<eng::Camera>();
    engine->scene().Add(std::move(cam));

    auto root = std::make_unique<eng::GameObject>("Managers");
    data = root->AddComponent<GameDataClass>();
    tap = root->AddComponent<TapToPlay>();
    auto panel = std::make_unique<eng::GameObject>("TapPanel");
    auto* trigger = panel->AddComponent<eng::EventTrigger>();
    // The tap reaches TapToPlay through component and method names, as in the game's content, so
    // renaming either one must be followed here.
    eng::UiBinding b;
    b.target = root.get();
    b.component = "TapToPlay";
    b.method = "OnPointerDown";
    trigger->onPointerDown.push_back(b);
    tap->tapToPlayCanvas = root->AddChild(std::move(panel));
    gm = root->AddComponent<GameManager>();
    gm->gameData = data;
    gm->mainCam = camera;
    gm->drawSplines = drawSplines;
    PancakeItem item;
    item.Name = "Lines";
    item.splinePancake = std::move(drawing);
    // Early levels play the list's fifth entry from the end: fill it with the one drawing.
    data->SplinePancakeItems.assign(5, item);
    gm->theWorldsToSpawn = {Kitchen()};
    // Has to be stored before the managers join the scene, since GameManager starts during Add and
    // has spawned its world by the time the next lines read currentWorld.
    store().SetInt("BonusLevel", 1);
    engine->scene().Add(std::move(root));
    rider = gm->currentWorld->GetComponentInChildren<SplineRiderControll>();
  }

  // Sets the flag directly, for tests that do not go through the tap panel.
  void Start() { gm->gameStarted = true; }
  void Press(eng::vec2 at = {270, 480}) {
    // The event waits in the queue, so a press has no effect until the test steps a frame.
    engine->input().Queue(game_test::Pointer(eng::InputEvent::Type::PointerDown, at));
  }
  void Release() { engine->input().Queue(game_test::Pointer(eng::InputEvent::Type::PointerUp, {270, 480})); }
  void Key(eng::Key k, bool down) {
    eng::InputEvent e;
    e.type = down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp;
    e.key = k;
    engine->input().Queue(e);
  }
  // The screen point over a world point.
  eng::vec2 Screen(eng::vec3 world) const {
    const eng::vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  std::unique_ptr<eng::NullRenderer> renderer;
  std::unique_ptr<eng::AnimSystem> anim;
  std::unique_ptr<eng::UiSystem> ui;
  // These point to objects the scene owns and stay null until Build has run.
  eng::Camera* camera = nullptr;
  GameDataClass* data = nullptr;
  GameManager* gm = nullptr;
  TapToPlay* tap = nullptr;
  SplineRiderControll* rider = nullptr;
};

}  // namespace game_test
