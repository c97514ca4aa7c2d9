// The real game scene from content/, booted headless on a fresh data folder:
// the first launch's saved keys, the first kitchen with its drawing, the
// tap-to-play panel, the world each set-up picks, and a rendered frame.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Setup.h"
#include "collections/ChestKey.h"
#include "drawing/ParticleMasterControll.h"
#include "drawing/PipicaControll.h"
#include "drawing/ShowPathTrail.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "game/LevelProgression.h"
#include "game/TheWorld.h"
#include "phases/PanLevitate.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Png.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/Window.h"
#include "platform/services/ConsentRecord.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/EffectsManager.h"
#include "ui/UIControll.h"

namespace {

class GameSceneTest : public game_test::SceneFixture {
 protected:
  // A player who answered the consent screen before, unless a test wants a first start.
  void Boot(int frames = 3, bool consented = true) {
    if (consented) Consented();
    LoadGameScene(frames);
    gm = GameManager::_Ins();
    ASSERT_NE(gm, nullptr);
  }
  TheWorld* World() const {
    eng::GameObject* w = gm->GetCurrentWorld();
    return w ? w->GetComponent<TheWorld>() : nullptr;
  }

  GameManager* gm = nullptr;
};

TEST_F(GameSceneTest, FirstLaunchStoresExactlyTheFirstKeysAndTheLevelFlags) {
  Boot();
  std::vector<std::string> keys = store().Keys();
  std::sort(keys.begin(), keys.end());
  // The ads manager stores its "not allowed" flag and the first session's countdown at creation;
  // the shop owns and selects its first pen and its first pan, which the game manager takes as
  // the chosen ones; the drawing's key spawner picks the first key level.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"BonusLevel", "ChosenItem", "ChosenPan", "FirstPlay", "HAPTIC_1ON_0OFF",
                                      "Level", "NextKeyLevel", "StackingLevel", "WorldCount",
                                      "allowAdsInTimer", "allowIntertistialAds", "lastSpinWheel",
                                      "selectedShopItem", "selectedShopPan", "shopItem_00", "shopItem_30"}));
  EXPECT_EQ(store().GetInt("FirstPlay"), 1);
  EXPECT_EQ(store().GetInt("HAPTIC_1ON_0OFF"), 1);
  EXPECT_EQ(store().GetInt("Level"), 0);
  EXPECT_EQ(store().GetInt("WorldCount"), 0);
  EXPECT_EQ(store().GetInt("BonusLevel"), 1);
  EXPECT_EQ(store().GetInt("StackingLevel"), 1);
  EXPECT_FALSE(store().GetString("lastSpinWheel").empty());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameSceneTest, FirstLevelIsTheFirstKitchenWithTheFirstDrawingOnItsPan) {
  Boot();
  TheWorld* world = World();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->gameObject()->name, "Kitchen0(Clone)");
  EXPECT_FLOAT_EQ(world->transform().position().x, 0.0f);
  EXPECT_FALSE(gm->bonusLevel);

  const GameDataClass* data = gm->gameData.get();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->SplinePancakeItems.size(), 35u);
  ASSERT_NE(gm->currentSpline.get(), nullptr);
  EXPECT_EQ(gm->currentSpline->name, data->SplinePancakeItems[0].splinePancake.get()->name() + "(Clone)");

  // The rider holds the drawing's own paths, in painting order.
  SplineRiderControll* rider = world->splineRider.get();
  ASSERT_NE(rider, nullptr);
  const auto& paths = gm->currentSpline->GetComponent<GetPathsFromTemplate>()->GetPaths();
  ASSERT_FALSE(paths.empty());
  ASSERT_EQ(rider->splinePaths.size(), paths.size());
  float total = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(rider->splinePaths[i].get(), paths[i].get()) << i;
    total += paths[i]->length();
  }
  // The progress measure beside the HUD took the same rider.
  auto* progress = engine->scene().FindObjectOfType<LevelProgression>();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->splineRider.get(), rider);
  EXPECT_NEAR(progress->totalDistance, total, 1e-3f);

  // The drawing lies flat inside the pan, and the main camera sees the whole pan.
  for (auto& p : paths)
    for (int v = 0; v < p->vertexCount(); ++v) {
      const eng::vec3 q = p->GetVertex(v);
      EXPECT_NEAR(q.y, 0.0f, 1e-3f);
      EXPECT_LT(std::hypot(q.x, q.z), 2.7f);
    }
  eng::Camera* cam = gm->mainCam.get();
  ASSERT_NE(cam, nullptr);
  const eng::vec2 screen = engine->input().screenSize();
  for (eng::vec3 rim : {eng::vec3(0, 0, 0), eng::vec3(3, 0, 0), eng::vec3(-3, 0, 0), eng::vec3(0, 0, 3),
                        eng::vec3(0, 0, -3)}) {
    const eng::vec3 s = cam->WorldToScreenPoint(rim);
    EXPECT_GT(s.z, 0) << rim.x << "," << rim.z;
    EXPECT_TRUE(s.x > 0 && s.x < screen.x && s.y > 0 && s.y < screen.y) << rim.x << "," << rim.z;
  }
}

TEST_F(GameSceneTest, TheWorldIsWiredAndShowsTheDefaultRigsPapers) {
  Boot();
  TheWorld* w = World();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->cameraPosition && w->pathTrail && w->pipicaControll && w->particleMasterControll &&
              w->effectsManager && w->panAnimated && w->bonusPaperOriginal && w->bonusPaperStraightCam);
  ASSERT_EQ(w->orderPapers.size(), 4u);
  ASSERT_EQ(w->orderPapers_ABTest.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(w->orderPapers[i] && w->orderPapers_ABTest[i]) << i;
    EXPECT_TRUE(w->orderPapers[i]->gameObject()->activeSelf()) << i;
    EXPECT_FALSE(w->orderPapers_ABTest[i]->gameObject()->activeSelf()) << i;
  }
  EXPECT_TRUE(w->bonusPaperOriginal->activeSelf());
  EXPECT_FALSE(w->bonusPaperStraightCam->activeSelf());
  // Marking a paper takes its picture for the colour-pick screens.
  w->ActivateAnimator(1);
  EXPECT_TRUE(w->orderPapers[1]->enabled());
  EXPECT_NE(w->GetActiveTexture(), nullptr);
  // The dispenser's resting place is in the world.
  EXPECT_NE(engine->scene().FindWithTag("PipicaFinalLocation"), nullptr);
}

TEST_F(GameSceneTest, TapToPlayPanelHidesOnAPressOfItsPath) {
  Boot();
  eng::GameObject* panel = engine->scene().Find("HUD/TapToPlay");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(gm->gameStarted);
  eng::InputEvent press;
  press.type = eng::InputEvent::Type::Press;
  press.path = "HUD/TapToPlay";
  engine->input().Queue(press);
  Step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(gm->gameStarted);
  // The HUD's texts stay, and the bar of the play group comes as the menu icons go.
  EXPECT_NE(engine->scene().Find("HUD/LevelText"), nullptr);
  Step(40);
  EXPECT_NE(engine->scene().Find("HUD/LevelProgress/Fill"), nullptr);
}

// While the pan floats on the start screen it bobs and leans; no part of
// its top may sink below the placemat it floats over, or a wedge of the pan
// vanishes under the placemat for a moment.
TEST_F(GameSceneTest, FloatingPanStaysAboveThePlacemat) {
  Boot();
  auto* levitate = engine->scene().FindObjectOfType<PanLevitate>();
  ASSERT_NE(levitate, nullptr);
  eng::GameObject* placemat = World()->gameObject()->FindChild("Placemat");
  ASSERT_NE(placemat, nullptr);
  const float matTop = placemat->transform().position().y;
  // The pan's body (its mesh) floats with it.
  auto* body = levitate->gameObject()->GetComponentInChildren<eng::MeshFilter>();
  ASSERT_NE(body, nullptr);
  auto* mesh = body->mesh.get();
  ASSERT_NE(mesh, nullptr);
  const float top = mesh->boundsMax().y, radius = mesh->boundsMax().x;
  float lowest = 1e9f;
  for (int f = 0; f < 600; ++f) {  // ten seconds
    Step();
    const eng::mat4& m = body->transform().localToWorldMatrix();
    for (int i = 0; i < 32; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
      lowest = std::min(lowest, (m * eng::vec4(radius * std::cos(a), top, radius * std::sin(a), 1)).y);
    }
  }
  EXPECT_GT(lowest, matTop + 0.01f);
}

struct HintCase {
  const char* name;
  bool finger;
  const char* text;
};

class GameScenePaintHint : public GameSceneTest, public ::testing::WithParamInterface<HintCase> {
 protected:
  void TearDown() override {
    eng::ContentErrors errs;
    eng::Content::Main().ApplyOverride("GameManager:GameManager.drawSplines=false", errs);
    GameSceneTest::TearDown();
  }
  void Pointer(eng::InputEvent::Type type) {
    eng::InputEvent e;
    e.type = type;
    e.position = {270, 400};
    engine->input().Queue(e);
  }
  bool Showing() {
    eng::GameObject* hint = engine->scene().Find("HUD/PaintHint");
    eng::GameObject* hand = hint ? hint->FindChild("Hand") : nullptr;
    eng::GameObject* text = hint ? hint->FindChild("Text") : nullptr;
    EXPECT_TRUE(hand && text);
    EXPECT_EQ(hand && hand->activeSelf(), text && text->activeSelf());
    return hand && hand->activeSelf();
  }
};

// The first level shows the hand and text while the finger is up, until a
// real stretch of line is painted; then never again that level.
TEST_P(GameScenePaintHint, FirstLevelShowsItUntilAStretchIsPainted) {
  const std::string mode = GetParam().finger ? "true" : "false";
  eng::ContentErrors errs;
  ASSERT_TRUE(eng::Content::Main().ApplyOverride("GameManager:GameManager.drawSplines=" + mode, errs));
  Boot();
  ASSERT_TRUE(Showing());
  EXPECT_EQ(engine->scene().Find("HUD/PaintHint")->FindChild("Text")->GetComponent<eng::Text>()->text,
            GetParam().text);
  Pointer(eng::InputEvent::Type::PointerDown);
  Step(2);
  EXPECT_FALSE(Showing()) << "hidden while the finger is down";
  Pointer(eng::InputEvent::Type::PointerUp);
  Step(2);
  EXPECT_TRUE(Showing()) << "a tap is not yet painting";
  auto* rider = World()->splineRider.get();
  ASSERT_NE(rider, nullptr);
  // Hold (finger mode: drag along the pan) until the line is well begun.
  Pointer(eng::InputEvent::Type::PointerDown);
  for (int f = 0; f < 600 && rider->distanceTravelled < 1.6f; ++f) {
    eng::InputEvent move;
    move.type = eng::InputEvent::Type::PointerMove;
    const eng::vec3 ahead = gm->mainCam->WorldToScreenPoint(
        rider->splinePaths[0]->GetPointAtDistance(rider->distanceTravelled + 1));
    move.position = {ahead.x, ahead.y};
    engine->input().Queue(move);
    Step();
  }
  ASSERT_GE(rider->distanceTravelled, 1.6f);
  Pointer(eng::InputEvent::Type::PointerUp);
  Step(2);
  EXPECT_FALSE(Showing());
}

INSTANTIATE_TEST_SUITE_P(Modes, GameScenePaintHint,
                         ::testing::Values(HintCase{"HoldToDraw", false, "HOLD TO PAINT"},
                                           HintCase{"FingerDrawing", true, "DRAG TO PAINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each drawing control has its own start prompt; the one in force is the
// HUD's prompt, and a tap anywhere on it starts the level and hides it.
struct PromptCase {
  const char* name;
  int variant;
  const char* shown;
  const char* hidden;
};

// A run of one A/B variant; the content goes back to the default after it.
class GameSceneVariant : public GameSceneTest {
 protected:
  void Variant(int v) {
    Override("ABTestManager:ABTestManager.aB_Tests=" + std::to_string(v),
             "ABTestManager:ABTestManager.aB_Tests=0");
  }
};

class GameSceneStartPrompt : public GameSceneVariant, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(GameSceneStartPrompt, TheVariantsPromptStartsTheLevel) {
  const PromptCase& c = GetParam();
  Variant(c.variant);
  Boot();
  eng::GameObject* shown = engine->scene().Find(c.shown);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_EQ(engine->scene().Find(c.hidden), nullptr) << "the other prompt stays away";
  UIControll* hud = gm->uIControll.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->tapToPlay.get(), shown);
  eng::InputEvent down;
  down.type = eng::InputEvent::Type::PointerDown;
  down.position = {270, 300};
  engine->input().Queue(down);
  Step(2);
  EXPECT_TRUE(gm->gameStarted);
  EXPECT_FALSE(shown->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Variants, GameSceneStartPrompt,
                         ::testing::Values(PromptCase{"HoldToDraw", 0, "HUD/TapToPlay", "HUD/DragToPlay"},
                                           PromptCase{"DragToDraw", 2, "HUD/DragToPlay", "HUD/TapToPlay"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The straight rig looks straight down and closes in on its own while the
// finger is down; the default rig's cameras stay off.
TEST_F(GameSceneVariant, TheStraightRigClosesInWhileTouched) {
  Variant(1);
  Boot();
  EXPECT_EQ(engine->scene().Find("CameraRig/CameraHolder"), nullptr);
  eng::GameObject* cam = engine->scene().Find("CameraRig/Main Camera");
  ASSERT_NE(cam, nullptr);
  auto* brain = cam->GetComponent<eng::CameraBrain>();
  ASSERT_NE(brain, nullptr);
  // The renderer steps the brain; headless, the test does.
  auto winner = [&] {
    brain->Step(1.0f / 60.0f);
    eng::VirtualCamera* v = brain->activeVirtualCamera();
    return v ? v->gameObject()->name : std::string("none");
  };
  EXPECT_EQ(winner(), "CM Straight");
  eng::InputEvent down;
  down.type = eng::InputEvent::Type::PointerDown;
  down.position = {270, 300};
  engine->input().Queue(down);
  Step(3);
  EXPECT_EQ(winner(), "CM StraightTouchCloseUp");
  eng::VirtualCamera* v = brain->activeVirtualCamera();
  ASSERT_NE(v, nullptr);
  EXPECT_LT(v->transform().forward().y, -0.97f) << "straight down";
  EXPECT_LT(v->transform().position().y,
            engine->scene().Find("CameraRig/StraightCameras/CM Straight")->transform().position().y)
      << "closer to the pan";
}

// With colour pick the first buttons come before the hint, which waits for
// the first colour rather than lying under the buttons.
TEST_F(GameSceneVariant, TheHintWaitsForTheFirstColour) {
  Variant(4);
  Boot();
  Step(45);  // the buttons come half a second in
  const std::string pick = "HUD/ColorPickScreen/Buttons/Pick0";
  ASSERT_NE(engine->scene().Find(pick), nullptr);
  EXPECT_EQ(engine->scene().Find("HUD/PaintHint/Hand"), nullptr);
  eng::InputEvent press;
  press.type = eng::InputEvent::Type::Press;
  press.path = pick;
  engine->input().Queue(press);
  Step(2);
  EXPECT_EQ(engine->scene().Find(pick), nullptr);
  EXPECT_NE(engine->scene().Find("HUD/PaintHint/Hand"), nullptr) << "shown once the colour is chosen";
}

TEST_F(GameSceneTest, PaintHintIsNotShownAfterTheFirstLevel) {
  store().SetInt("Level", 1);
  store().SetInt("FirstPlay", 1);
  Boot();
  eng::GameObject* hint = engine->scene().Find("HUD/PaintHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->FindChild("Hand")->activeSelf());
  EXPECT_FALSE(hint->FindChild("Text")->activeSelf());
}

struct WorldCase {
  const char* name;
  int level, bonusLevel, kitchen;
  const char* world;
};

class GameSceneWorldChoice : public GameSceneTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(GameSceneWorldChoice, SetUpCreatesTheSavedKitchenOrTheBonusWorld) {
  const WorldCase& c = GetParam();
  store().SetInt("FirstPlay", 1);
  store().SetInt("Level", c.level);
  store().SetInt("BonusLevel", c.bonusLevel);
  store().SetInt("CurrentKitchen", c.kitchen);
  Boot();
  ASSERT_NE(World(), nullptr);
  EXPECT_EQ(World()->gameObject()->name, std::string(c.world) + "(Clone)");
  EXPECT_FALSE(World()->splineRider->splinePaths.empty());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Content, GameSceneWorldChoice,
                         ::testing::Values(WorldCase{"Kitchen1", 5, 1, 1, "Kitchen1"},
                                           WorldCase{"Kitchen2", 6, 1, 2, "Kitchen2"},
                                           WorldCase{"BonusDue", 4, 0, 1, "BonusWorld"},
                                           WorldCase{"LevelZeroNeverBonus", 0, 0, 0, "Kitchen0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spawn index wraps before the last four entries of the main list, so
// those must repeat drawings played earlier for every drawing to be played.
TEST_F(GameSceneTest, EveryDrawingOfTheMainListIsPlayedInItsFirstPass) {
  Boot();
  GameDataClass* data = gm->gameData.get();
  ASSERT_NE(data, nullptr);
  const auto& list = data->SplinePancakeItems;
  std::set<std::string> listed, played;
  for (const PancakeItem& item : list) listed.insert(item.Name);
  for (int level = 0; level < static_cast<int>(list.size()); ++level) {
    data->Level(level);
    gm->GetSpawnLevel();
    ASSERT_GE(gm->spawnlevel, 0);
    ASSERT_LT(gm->spawnlevel, static_cast<int>(list.size()));
    played.insert(list[static_cast<size_t>(gm->spawnlevel)].Name);
  }
  EXPECT_EQ(played, listed);
}

TEST_F(GameSceneTest, KitchensEachHaveTheirOwnLook) {
  // Wall and table materials tell the kitchens apart.
  std::set<std::string> looks;
  for (const char* name : {"Kitchen0", "Kitchen1", "Kitchen2", "BonusWorld", "SyrupWorld"}) {
    const eng::Template* t = eng::Content::Main().FindTemplate(name);
    ASSERT_NE(t, nullptr) << name;
    auto root = t->Build();
    std::string look;
    for (auto* r : root->GetComponentsInChildren<eng::MeshRenderer>(true)) {
      const std::string& n = r->gameObject()->name;
      if (n == "Wall" || n == "Table") look += r->sharedMaterial()->name + "/";
    }
    looks.insert(look);
  }
  EXPECT_EQ(looks.size(), 5u);
}

TEST_F(GameSceneTest, SetOverrideOfPlayBonusPicksTheBonusWorld) {
  eng::ContentErrors errs;
  ASSERT_TRUE(eng::Content::Main().ApplyOverride("GameManager:GameManager.playBonus=true", errs));
  Boot();
  EXPECT_TRUE(gm->playBonus);
  EXPECT_TRUE(gm->bonusLevel);
  ASSERT_NE(World(), nullptr);
  EXPECT_EQ(World()->gameObject()->name, "BonusWorld(Clone)");
  ASSERT_NE(gm->currentSpline.get(), nullptr);
  EXPECT_EQ(gm->currentSpline->name.rfind("Syrup", 0), 0u) << gm->currentSpline->name;
  // Bonus worlds show no order papers; the rider has the bonus drawing.
  EXPECT_FALSE(World()->splineRider->splinePaths.empty());
  ASSERT_TRUE(eng::Content::Main().ApplyOverride("GameManager:GameManager.playBonus=false", errs));
}

TEST_F(GameSceneTest, FirstFrameShowsTheKitchenAroundADarkPan) {
  eng::GLWindow::UseOffscreenDriverIfNoDisplay();
  eng::WindowOptions o;
  o.width = 270;
  o.height = 480;
  o.hidden = true;
  o.samples = 0;
  std::string error;
  auto window = eng::GLWindow::Create(o, error);
  if (!window) GTEST_SKIP() << "no GL context: " << error;
  auto renderer = std::make_unique<eng::GLRenderer>(*engine, *window);
  engine->input().screenSize(renderer->screenSize());
  // A player who has answered the consent screen before.
  std::ofstream(dir / "consent.json")
      << R"({"accepted": true, "personalisedAds": true, "analyticsOn": true})";
  eng::ConsentRecord::SetPath((dir / "consent.json").string());
  Boot(20);
  eng::ConsentRecord::SetPath("");

  eng::Texture shot;
  ASSERT_TRUE(renderer->ReadScreen(shot));
  const std::string file = (dir / "scene.png").string();
  ASSERT_TRUE(eng::WritePng(file, shot, error)) << error;
  // PANCAKE_SCENE_SHOT=FILE keeps the picture for a look.
  if (const char* keep = std::getenv("PANCAKE_SCENE_SHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  auto luma = [&](eng::vec3 s) {
    const int x = std::clamp(static_cast<int>(s.x), 0, shot.width() - 1);
    const int y = std::clamp(static_cast<int>(s.y), 0, shot.height() - 1);
    const uint8_t* p = &shot.pixels()[(static_cast<size_t>(y) * shot.width() + x) * 4];
    return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
  };
  eng::Camera* cam = gm->mainCam.get();
  ASSERT_NE(cam, nullptr);
  // Beside the drawing's centre lies the dark pan; the table and wall around it are bright.
  EXPECT_LT(luma(cam->WorldToScreenPoint({1.8f, 0, 1.2f})), 90.0f);
  EXPECT_GT(luma(cam->WorldToScreenPoint({0, 1.0f, -5.0f})), 120.0f);
  std::set<uint32_t> colours;
  for (int i = 0; i < shot.width() * shot.height(); i += 97) {
    const uint8_t* p = &shot.pixels()[static_cast<size_t>(i) * 4];
    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
  }
  EXPECT_GT(colours.size(), 50u);
  renderer.reset();
}

}  // namespace

namespace {

// Every drawing an ordinary level can play brings its key spawner, with the
// key on one of the drawing's lines, so painting the drawing runs through
// it; the bonus levels' syrup drawings bring none, since a bonus level never
// saves a key and shares its level number with the ordinary level after it.
TEST_F(GameSceneTest, EveryLevelDrawingKeepsItsKeyOnALineAndSyrupDrawingsNone) {
  Boot(1);
  const GameDataClass* data = gm->gameData.get();
  ASSERT_NE(data, nullptr);
  auto keyOf = [](const PancakeItem& item) -> std::unique_ptr<eng::GameObject> {
    std::unique_ptr<eng::GameObject> drawing = item.splinePancake.get()->Build();
    auto* spawner = drawing->GetComponent<KeySpawner>();
    if (!spawner) return nullptr;
    std::unique_ptr<eng::GameObject> key = spawner->key.get()->Build();
    EXPECT_NE(key->GetComponent<ChestKey>(), nullptr);
    EXPECT_FALSE(key->children().empty());  // the sparkle's spot
    const eng::vec3 at = key->transform().localPosition();
    float nearest = 1e9f;
    for (const auto& path : drawing->GetComponent<GetPathsFromTemplate>()->GetPaths()) {
      eng::vec3 p = path->GetClosestPointOnPath(at);
      nearest = std::min(nearest, glm::length(eng::vec2(p.x - at.x, p.z - at.z)));
    }
    EXPECT_LT(nearest, 0.02f) << item.Name;
    return key;
  };
  for (const auto* list : {&data->SplinePancakeItems, &data->SplinePancakeItemsFood,
                           &data->SplinePancakeItemsFruits, &data->SplinePancakeItemsEmoticons,
                           &data->SplinePancakeItemsPokemons, &data->SplinePancakeItemsColorPickAB_Test})
    for (const PancakeItem& item : *list) EXPECT_NE(keyOf(item), nullptr) << item.Name;
  for (const PancakeItem& item : data->SplineSyrupItems)
    EXPECT_EQ(item.splinePancake.get()->Build()->GetComponent<KeySpawner>(), nullptr) << item.Name;
}

}  // namespace
