// The eight test variants applied at creation, and the developer drop-down.
#include "services/ABTestManager.h"

#include "GameFixture.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Selectable.h"

namespace {

// Each test builds a small scene by hand, lets ABTestManager start in it and then reads the
// switches on GameManager and the active state of the camera rigs and the canvas. Create leaves
// the scene's objects in the fixture's pointers, so these refer to the latest scene only. A test
// that goes through several variants replaces the engine and reopens the store before each Create.
// The drop-down tests carry the chosen index through the store and the static indexOfTest.
class ABTestManagerTest : public game_test::GameFixture {
 protected:
  // The instance pointer is static and outlasts the test, so it is cleared before the base fixture
  // takes its scene down.
  void TearDown() override {
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  eng::GameObject* Add(const char* name, bool active = true) {
    auto g = std::make_unique<eng::GameObject>(name);
    g->SetActive(active);
    return engine->scene().Add(std::move(g));
  }
  // Level-data state before the manager is created: hold-to-draw, default rig.
  ABTestManager* Create(int variant) {
    eng::GameObject* g = Add("GameManager", false);
    gm = g->AddComponent<GameManager>();
    original = Add("OriginalCameras");
    straight = Add("StraightCameras");
    straight->SetActive(false);
    colourPick = Add("ColorPickCanvas", false);
    eng::GameObject* d = Add("DropDown");
    dropDown = d->AddComponent<eng::Dropdown>();
    dropDown->options = {"0", "1", "2", "3", "4", "5", "6", "7"};
    auto m = std::make_unique<eng::GameObject>("ABTestManager");
    m->SetActive(false);
    eng::GameObject* mo = engine->scene().Add(std::move(m));
    auto* ab = mo->AddComponent<ABTestManager>();
    ab->gameManager = gm;
    // The cast lets through numbers that have no variant, such as 8 and -1, which the
    // unknown-variant test needs.
    ab->aB_Tests = static_cast<AB_Tests>(variant);
    ab->go_OriginalCameras = original;
    ab->go_StraightCameraSystem = straight;
    ab->canvas_ColorPickAB = colourPick;
    ab->dropDownTest = dropDown;
    mo->SetActive(true);  // created now, with its level data in place
    return ab;
  }
  GameManager* gm = nullptr;
  eng::GameObject *original = nullptr, *straight = nullptr, *colourPick = nullptr;
  eng::Dropdown* dropDown = nullptr;
};

TEST_F(ABTestManagerTest, EachVariantSetsItsSwitches) {
  struct Case {
    int variant;
    bool drawSplines, assist, colourPick, straightRig;
  } cases[] = {
      {0, false, true, false, false}, {1, false, true, false, true}, {2, true, false, false, false},
      {3, true, true, false, true},   {4, false, true, true, false}, {5, true, true, true, false},
      {6, false, true, true, true},   {7, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // A fresh engine for each row, so that switches set by one variant cannot pass for the work of
    // the next.
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    Create(c.variant);
    EXPECT_EQ(gm->drawSplines, c.drawSplines);
    EXPECT_EQ(gm->t_drawAssistOn_f_Off, c.assist);
    EXPECT_EQ(gm->pickPancakeColors_AB, c.colourPick);
    EXPECT_EQ(gm->abTestType == GameManager::ABTesting::ColorPick, c.colourPick);
    EXPECT_EQ(colourPick->activeSelf(), c.colourPick);
    EXPECT_EQ(straight->activeSelf(), c.straightRig);
    EXPECT_EQ(original->activeSelf(), !c.straightRig);
    EXPECT_EQ(gm->bool_straightCameraSystem, c.straightRig);
  }
}

TEST_F(ABTestManagerTest, AnUnknownVariantTouchesNothing) {
  // The values just outside 0 to 7. The expectations below are the state Create set up beforehand.
  for (int variant : {8, -1}) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    Create(variant);
    EXPECT_FALSE(gm->drawSplines);
    EXPECT_TRUE(original->activeSelf());
    EXPECT_FALSE(straight->activeSelf());
    EXPECT_FALSE(colourPick->activeSelf());
    EXPECT_EQ(gm->abTestType, GameManager::ABTesting::MainList);
  }
}

TEST_F(ABTestManagerTest, TheStoredDropDownIndexPicksAVariant) {
  ABTestManager* ab = Create(0);
  // The drop-down index is not the variant number: 5 picks variant 6, while 6, -1 and 9 end at
  // variant 3. indexOfTest keeps the raw index even then.
  for (auto [stored, variant] : {std::pair{5, 6}, {3, 3}, {6, 3}, {-1, 3}, {9, 3}}) {
    store().SetInt("ABTest", stored);
    ab->LoadNewTest();
    EXPECT_EQ(static_cast<int>(ab->aB_Tests), variant) << stored;
    EXPECT_EQ(ABTestManager::indexOfTest, stored);
  }
  store().SetInt("ABTest", 6);
  ab->LoadNewTest();
  EXPECT_EQ(dropDown->value(), 6);
}

TEST_F(ABTestManagerTest, OnlyANewDropDownIndexIsStored) {
  ABTestManager* ab = Create(0);
  // The remembered index equals the selected one, so SetNewTest finds no change and writes no key.
  // Selecting 4 afterwards differs from 2 and is stored.
  ABTestManager::indexOfTest = 2;
  dropDown->SetValueWithoutNotify(2);
  ab->SetNewTest();
  EXPECT_FALSE(store().HasKey("ABTest"));
  dropDown->SetValueWithoutNotify(4);
  ab->SetNewTest();
  EXPECT_EQ(store().GetInt("ABTest"), 4);
  EXPECT_EQ(ABTestManager::indexOfTest, 4);
}

}  // namespace
