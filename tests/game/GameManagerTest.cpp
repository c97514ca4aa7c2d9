// The session controller: level choice, set-up, phases, flips, rewards, haptics.
#include "game/GameManager.h"

#include <map>
#include <stdexcept>

#include "GameFixture.h"
#include "collections/SelectRewardModel.h"
#include "drawing/SplineRiderControll.h"
#include "game/GetPathsFromTemplate.h"
#include "game/LevelProgression.h"
#include "game/PhaseTwoPrefa.h"
#include "game/StartHelpers.h"
#include "game/TapToPlay.h"
#include "game/TheWorld.h"
#include "platform/services/ConsentRecord.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "ui/UIControll.h"

using eng::GameObject;
using eng::vec3;

namespace {

// A drawing whose lines are straight, of the given lengths.
eng::TemplateRef Drawing(const std::string& name, std::vector<float> lengths = {1.0f}) {
  // The lambda copies name and lengths, since the template is built later, after this function's
  // arguments are gone.
  return game_test::MakeTemplate(name, [name, lengths] {
    auto root = std::make_unique<GameObject>(name);
    auto* paths = root->AddComponent<GetPathsFromTemplate>();
    for (size_t i = 0; i < lengths.size(); ++i) {
      auto line = std::make_unique<GameObject>("Line" + std::to_string(i));
      auto* p = line->AddComponent<eng::SplinePath>();
      const float l = lengths[i];
      // Control points at thirds of a straight line give an evenly paced curve of exactly that
      // length: for 3 they lie at x = 0, 1, 2 and 3. Sums of path lengths can then be checked by
      // hand.
      p->SetBezierPoints({vec3(0, 0, 0), vec3(l / 3, 0, 0), vec3(2 * l / 3, 0, 0), vec3(l, 0, 0)}, false);
      // The path list keeps a plain reference. It stays good when the line moves under the root,
      // as only the ownership changes hands and not the object.
      paths->splinePaths.emplace_back(p);
      root->AddChild(std::move(line));
    }
    return root;
  });
}

eng::TemplateRef World(const std::string& name, float authoredX = 5.0f, bool syrup = false) {
  // Builds a world with a rider and a hidden paper. Its x as authored is 5, a place where no world
  // should end up, so a test can see that the world has moved to its slot.
  return game_test::MakeTemplate(name, [name, authoredX, syrup] {
    auto root = std::make_unique<GameObject>(name);
    root->transform().localPosition({authoredX, 0, 0});
    auto* w = root->AddComponent<TheWorld>();
    w->startPositionSelf = {0, 2, -3};
    w->syrupLevel = syrup;
    auto rider = std::make_unique<GameObject>("Rider");
    w->splineRider = rider->AddComponent<SplineRiderControll>();
    root->AddChild(std::move(rider));
    // The default rig's bonus paper, authored hidden: only a normal level shows it.
    auto paper = std::make_unique<GameObject>("BonusPaper");
    paper->SetActive(false);
    w->bonusPaperOriginal = root->AddChild(std::move(paper));
    return root;
  });
}
eng::GameObject* BonusPaper(GameObject* world) {
  return world ? world->GetComponent<TheWorld>()->bonusPaperOriginal.get() : nullptr;
}

// Holds a whole set of managers on one root object. The level is chosen while Build hands that
// root to the scene, so saved values, playBonus and analytics must be in place before the call.
// Tests that play several levels make a new engine and store for each.
class GameManagerTest : public game_test::GameFixture {
 protected:
  // The managers' root; `entries` drawings in the main list.
  void Build(int entries = 40, std::vector<float> lengths = {1.0f}) {
    // Fills in lists and references first and adds the root to the scene last, because the
    // managers read all of it during their creation.
    auto root = std::make_unique<GameObject>("Managers");
    ui = root->AddComponent<UIControll>();
    data = root->AddComponent<GameDataClass>();
    gm = root->AddComponent<GameManager>();
    shop = root->AddComponent<ZolvoSauce::Shop>();
    room = root->AddComponent<ZolvoSauce::ChestRoom>();
    wheel = root->AddComponent<ZolvoSauce::SpinWheel>();
    progress = root->AddComponent<LevelProgression>();
    gm->gameData = data;
    gm->uIControll = ui;
    gm->shopRef = shop;
    gm->chestRoomRef = room;
    gm->wheelRef = wheel;
    gm->playBonus = playBonus;
    // The drawings are named D0, D1 and so on, so the name of the spawned drawing tells which
    // entry was chosen.
    for (int i = 0; i < entries; ++i) {
      PancakeItem item;
      item.Name = "D" + std::to_string(i);
      item.splinePancake = Drawing(item.Name, lengths);
      data->SplinePancakeItems.push_back(item);
    }
    PancakeItem syrup;
    syrup.Name = "Bonus";
    syrup.splinePancake = Drawing("Bonus");
    data->SplineSyrupItems = {syrup};
    gm->theWorldsToSpawn = {World("Kitchen0"), World("Kitchen1"), World("Kitchen2")};
    gm->bonusWorldToSpawn = {World("BonusWorld")};
    gm->syrupPancakeWorldToSpawn = {World("SyrupWorld", 0, true)};
    ZolvoSauce::ShopPageData pens;
    // Page 0 has four pens. Their ids skip from 02 to 05, so a position on the page is not the
    // same as an id.
    for (const char* n : {"00", "01", "02", "05"}) pens.pageItems.push_back({n, 500, nullptr});
    ZolvoSauce::ShopPageData best;  // the chest room's best rewards
    for (const char* n : {"10", "11", "12", "13", "14", "15", "16", "17", "18"})
      best.pageItems.push_back({n, 0, nullptr});
    shop->shopPages = {pens, best};
    auto rewardScreen = std::make_unique<GameObject>("RewardItems");
    rewardScreen->AddComponent<SelectRewardModel>();
    // Hidden at first, so that a reward handler opening it can be seen.
    rewardScreen->SetActive(false);
    ui->rewardItemsCanvas = root->AddChild(std::move(rewardScreen));
    engine->scene().Add(std::move(root));
  }
  void Reload() { engine->LoadSceneNow(0); }
  // The analytics object the manager finds by its tag, with the player's consent.
  void AddAnalytics() {
    auto gdpr = std::make_unique<GameObject>("GDPRManager");
    auto* consent = gdpr->AddComponent<eng::ConsentRecord>();
    engine->scene().Add(std::move(gdpr));
    consent->accepted = consent->analyticsOn = true;  // after its creation step reads the record
    auto analytics = std::make_unique<GameObject>("Analytics");
    analytics->tag = "Analytics";
    analytics->AddComponent<AnalyticsManager>();
    engine->scene().Add(std::move(analytics));
  }
  std::string DrawingName() const {
    // An instance carries the template's name with (Clone) added, such as D3(Clone). An empty
    // string means that no drawing was spawned.
    GameObject* s = gm->currentSpline.get();
    return s ? s->name : "";
  }

  bool playBonus = false;
  UIControll* ui = nullptr;
  GameDataClass* data = nullptr;
  GameManager* gm = nullptr;
  ZolvoSauce::Shop* shop = nullptr;
  ZolvoSauce::ChestRoom* room = nullptr;
  ZolvoSauce::SpinWheel* wheel = nullptr;
  LevelProgression* progress = nullptr;
};

// With 40 entries the first round runs from 0 to 35 and later rounds repeat 1 to 35. Level 36
// gives 1 + (36 - 36) % 35 = 1, and level 70 gives 1 + (70 - 36) % 35 = 35. Entry 0 is played at
// level 0 alone.
TEST_F(GameManagerTest, SpawnIndexWrapsPastTheEndOfTheMainList) {
  struct Row {
    int level, entry;
  };
  for (Row r : {Row{0, 0}, Row{35, 35}, Row{36, 1}, Row{70, 35}}) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    // The reopened store is the same file as in the row before, so its keys have to go first.
    store().DeleteAll();
    store().SetInt("Level", r.level);
    // A stored 1 means a normal level and 0 a bonus one. Without it the bonus drawing could take
    // the place of the entry under test.
    store().SetInt("BonusLevel", 1);
    Build(40);
    EXPECT_EQ(gm->spawnlevel, r.entry) << "level " << r.level;
    EXPECT_EQ(DrawingName(), "D" + std::to_string(r.entry) + "(Clone)") << "level " << r.level;
  }
}

// Long play: beyond the first round the entries keep repeating from 1, so
// every level, however high, has a drawing on the pan and lines to paint.
TEST_F(GameManagerTest, EveryLevelOfLongPlayHasADrawingToPaint) {
  struct Row {
    int level, entry;
  };
  // With 31 entries the first round ends at 26 and the repeat is 26 long, so an entry is 1 +
  // (level - 27) % 26. Level 52 gives 1 + 25 = 26, level 53 starts over at 1, and level 200 gives
  // 1 + 173 % 26 = 18.
  const Row rows[] = {{52, 26},
                      {53, 1},
                      {55, 3},
                      {56, 4},
                      {57, 5},
                      {58, 6},
                      {59, 7},
                      {60, 8},
                      {90, 12},
                      {200, 18},
                      {78, 26},
                      {79, 1},
                      {1000000000, 1 + (1000000000 - 27) % 26}};  // the highest level a store may hold
  for (Row r : rows) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    store().SetInt("Level", r.level);
    store().SetInt("BonusLevel", 1);
    Build(31);  // as many entries as the shipped main list
    EXPECT_EQ(gm->spawnlevel, r.entry) << "level " << r.level;
    EXPECT_EQ(DrawingName(), "D" + std::to_string(r.entry) + "(Clone)") << "level " << r.level;
    // The group around the entry must be full as well, not just the entry itself, or an order
    // paper would have no drawing behind it.
    for (const PancakeItem& p : data->current4Pancakes)
      EXPECT_TRUE(p.splinePancake) << "level " << r.level << ": an empty slot in the group of four";
    auto* rider =
        gm->currentWorld.get() ? gm->currentWorld->GetComponentInChildren<SplineRiderControll>() : nullptr;
    // Stops here when there is no rider, since the next line reads its paths.
    ASSERT_NE(rider, nullptr) << "level " << r.level;
    EXPECT_FALSE(rider->splinePaths.empty()) << "level " << r.level;
  }
}

TEST_F(GameManagerTest, LevelZeroIsAlwaysNormalAndSetsBothFlags) {
  // The saved flag asks for a bonus level. Level 0 must overrule it and write both flags back as
  // 1.
  store().SetInt("BonusLevel", 0);
  Build();
  EXPECT_FALSE(gm->bonusLevel);
  EXPECT_EQ(DrawingName(), "D0(Clone)");
  EXPECT_EQ(store().GetInt("BonusLevel"), 1);
  EXPECT_EQ(store().GetInt("StackingLevel"), 1);
  ASSERT_EQ(gm->sessionWorlds.size(), 1u);
  // The world moved itself to its slot; y and z come from the world.
  EXPECT_EQ(gm->GetCurrentWorld()->transform().position(), vec3(0, 2, -3));
  // The rider got the drawing's paths.
  auto* rider = gm->GetCurrentWorld()->GetComponentInChildren<SplineRiderControll>();
  EXPECT_EQ(rider->splinePaths.size(), 1u);
}

// The world looks at the level kind while it is created, so the set-up must
// have decided it by then: a bonus level leaves the papers as authored.
TEST_F(GameManagerTest, OnlyANormalLevelShowsThePapers) {
  struct Row {
    int level, bonusFlag;
    bool playBonus, bonus;
  };
  // The second row is a bonus level through its saved flag. In the third, playBonus forces one
  // although the level is 0 and the flag says normal.
  for (Row r : {Row{0, 1, false, false}, Row{4, 0, false, true}, Row{0, 1, true, true}}) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    store().SetInt("Level", r.level);
    store().SetInt("BonusLevel", r.bonusFlag);
    // Copied into the manager by Build, so it has to be set before that call.
    playBonus = r.playBonus;
    Build();
    EXPECT_EQ(gm->bonusLevel, r.bonus) << "level " << r.level;
    // Checked first, because a world without its paper would make the next line dereference null.
    ASSERT_NE(BonusPaper(gm->GetCurrentWorld()), nullptr);
    EXPECT_EQ(BonusPaper(gm->GetCurrentWorld())->activeSelf(), !r.bonus) << "level " << r.level;
  }
}

TEST_F(GameManagerTest, GroupsOfFour) {
  // The group is the one whose multiple of four holds the index: 7 / 4 = 1, so index 7 gives
  // entries 4 to 7. An index of -1 gives four empty items instead of reading outside the list.
  Build(12);
  auto names = [&](int index) {
    std::vector<std::string> out;
    for (auto& p : gm->GetCurrent4Pancakes(index)) out.push_back(p.Name);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(0), (V{"D0", "D1", "D2", "D3"}));
  EXPECT_EQ(names(7), (V{"D4", "D5", "D6", "D7"}));
  EXPECT_EQ(names(8), (V{"D8", "D9", "D10", "D11"}));
  EXPECT_EQ(names(-1), (V{"", "", "", ""}));
  // Each entry carries its own position in the list.
  EXPECT_EQ(gm->currentPancakeDataList[9].pancakeIndex, 9);
}

TEST_F(GameManagerTest, FlipRaisesTheLevelOnceAndArmsTheBonusOnMultiplesOfFour) {
  // The new level decides: 3 becomes 4, a multiple of four, and both flags drop to 0. 4 becomes 5
  // and they stay at 1.
  for (auto [level, arms] : {std::pair{3, true}, {4, false}}) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    store().SetInt("Level", level);
    store().SetInt("BonusLevel", 1);
    Build();
    int flipped = 0, finished = 0;
    static int k1, k2;
    GameManager::OnPancakeFlippedHandler.Add(&k1, [&] { ++flipped; });
    GameManager::OnLevelFinishedHandler.Add(&k2, [&] { ++finished; });
    // The picked-up key is what the flip banks. The second call below must not bank it again.
    gm->keyPickedUp = true;
    gm->OnPankakeFlippedInvoker();
    // A repeated flip raises the flipped event again, but level, key and finished event count
    // once, guarded by levelFinished.
    gm->OnPankakeFlippedInvoker();
    // The handlers are static and these callbacks refer to counters of this loop pass, so they
    // must be gone before the pass ends.
    GameManager::OnPancakeFlippedHandler.Remove(&k1);
    GameManager::OnLevelFinishedHandler.Remove(&k2);
    EXPECT_EQ(flipped, 2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(store().GetInt("Level"), level + 1);
    EXPECT_EQ(store().GetInt("ChestKeys"), 1);  // once per level
    EXPECT_TRUE(gm->levelFinished);
    EXPECT_EQ(store().GetInt("BonusLevel"), arms ? 0 : 1) << level;
    EXPECT_EQ(store().GetInt("StackingLevel"), arms ? 0 : 1) << level;
  }
}

TEST_F(GameManagerTest, PhaseSetter) {
  Build();
  int changed = 0, baking = 0;
  static int k1, k2;
  GameManager::OnPhaseChangedHandler.Add(&k1, [&] { ++changed; });
  GameManager::OnPhaseTwoStartedHandler.Add(&k2, [&] { ++baking; });
  // While a syrup level is active the setter refuses the change: the phase stays 0 and no event
  // goes out.
  gm->syrupLevelActive = true;
  gm->GamePhase(1);
  EXPECT_EQ(gm->GamePhase(), 0);
  EXPECT_EQ(changed + baking, 0);
  gm->syrupLevelActive = false;
  Step();
  gm->GamePhase(1);  // both events at once
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(baking, 1);
  EXPECT_NEAR(gm->bakingTime, engine->time().time() + 0.9f, 1e-5f);
  const int loads = engine->sceneLoads();
  // Gives scene 0 an empty builder, so the reload that phase 2 leads to has a scene to load.
  // Nothing after the load may use gm.
  engine->RegisterScene(0, [] { return std::vector<std::unique_ptr<GameObject>>{}; });
  gm->GamePhase(2);  // nothing now; leaves the level 1 s later
  EXPECT_EQ(changed, 1);
  // 59 frames are about 0.98 s, so the load count must not have moved. Two more make 61, just over
  // 1 s.
  Step(59);
  EXPECT_EQ(engine->sceneLoads(), loads);
  Step(2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(engine->sceneLoads(), loads + 1);
  GameManager::OnPhaseChangedHandler.Remove(&k1);
  GameManager::OnPhaseTwoStartedHandler.Remove(&k2);
}

TEST_F(GameManagerTest, AfterABonusLevelTheStackingWorldStandsBesideIt) {
  // Level 4 with both flags at 0 is the state that a flip on level 3 leaves behind.
  store().SetInt("Level", 4);
  store().SetInt("BonusLevel", 0);
  store().SetInt("StackingLevel", 0);
  Build();
  EXPECT_TRUE(gm->bonusLevel);
  EXPECT_EQ(DrawingName(), "Bonus(Clone)");
  data->BonusLevel(1);  // the bonus bar filled
  // Here leaving the level adds a second world instead of only reloading. It takes slot 1 at x =
  // 30, next to the first, and the kitchen moves from 0 to 1.
  gm->StartPhaseThree();
  EXPECT_EQ(gm->worldCounter, 1);
  ASSERT_EQ(gm->sessionWorlds.size(), 2u);
  EXPECT_EQ(gm->GetCurrentWorld()->transform().position().x, 30.0f);
  EXPECT_EQ(store().GetInt("CurrentKitchen"), 1);
  EXPECT_EQ(store().GetInt("StackingLevel"), 0);
}

TEST_F(GameManagerTest, RewardHandlers) {
  Build();
  // The id alone tells the two apart: 32 must end up as the chosen pan and 01 as the chosen pen.
  ZolvoSauce::ShopSelectionEventData pan{{"32", 0, nullptr}, true}, pen{{"01", 0, nullptr}, true};
  shop->OnSelectedItemChanged.Invoke(pan);
  shop->OnSelectedItemChanged.Invoke(pen);
  EXPECT_EQ(store().GetString("ChosenPan"), "32");
  EXPECT_EQ(store().GetString("ChosenItem"), "01");

  // The digits at the end of the reward's name are the pen's id, so Pen05 both chooses pen 05 and
  // marks it as owned.
  room->OnChestOpened.Invoke({"Pen05", 1, nullptr});
  EXPECT_EQ(store().GetString("ChosenItem"), "05");
  EXPECT_EQ(store().GetInt("shopItem_05"), 1);
  EXPECT_TRUE(ui->rewardItemsCanvas->activeSelf());
  EXPECT_TRUE(ui->rewardItemsCanvas->GetComponent<SelectRewardModel>()->isChestRoomReward);

  // Each star reward redraws the HUD's counter.
  auto* counter = ui->gameObject()->AddComponent<eng::Text>();
  ui->starsCount = counter;
  room->OnChestOpened.Invoke({"Stars", 30, nullptr});
  EXPECT_EQ(counter->text, "30");
  // Adds to the 30 stars from the chest, giving 42 in the store and on the counter.
  wheel->OnSpinFinished.Invoke({"Stars", 0, 0, 12, {}});
  EXPECT_EQ(store().GetInt("StarsCount"), 42);
  EXPECT_EQ(counter->text, "42");
  // A reward name that neither handler knows logs an error and changes no stars. Comparing the
  // whole list also shows that nothing before this point logged an error.
  room->OnChestOpened.Invoke({"Gold", 3, nullptr});
  wheel->OnSpinFinished.Invoke({"Gold", 0, 0, 3, {}});
  EXPECT_EQ(errors, (std::vector<std::string>{"Unknown chest room reward (Gold).", "Unknown wheel reward."}));
  EXPECT_EQ(store().GetInt("StarsCount"), 42);

  // The shop owns its first pen from its first activation; the wheel's pen is the last locked one.
  wheel->OnSpinFinished.Invoke({"Pen", 0, 0, 1, {}});
  EXPECT_EQ(shop->LockedItemsCount(0), 0);
  EXPECT_EQ(store().GetInt("shopItem_02"), 1);
}

TEST_F(GameManagerTest, PenRewardsLeaveThePoolWhenEveryPenIsOwned) {
  Build();
  // One pen and one star reward, so the size of the pool shows whether the pens were left out.
  room->rewards = {{"Pen", 1, 2, 0, 0, 10, nullptr}, {"Stars", 10, 20, 0, 0, 10, nullptr}};
  room->StartChestRoom();
  EXPECT_EQ(room->_rewardPool.size(), 2u);
  // Unlocks the four items of page 0. The room must build its pool anew on each start, or the
  // second start would still offer a pen.
  for (int i = 0; i < 4; ++i) shop->UnlockItem(i, 0);
  room->StartChestRoom();
  ASSERT_EQ(room->_rewardPool.size(), 1u);
  EXPECT_EQ(room->_rewardPool[0]->name, "Stars");
}

TEST_F(GameManagerTest, ChestRoomOpensWithThreeKeys) {
  Build();
  auto chest = std::make_unique<GameObject>("ChestRoomCanvas");
  chest->SetActive(false);
  ui->chestRoomCanvas = engine->scene().Add(std::move(chest));
  // Two keys are one too few: the room stays shut and the keys are kept for later.
  data->ChestKeys(2);
  gm->CheckChestRoom();
  EXPECT_FALSE(ui->chestRoomCanvas->activeSelf());
  EXPECT_EQ(store().GetInt("ChestKeys"), 2);
  data->ChestKeys(3);
  // The third key opens the room, and the keys are spent in the same call.
  gm->CheckChestRoom();
  EXPECT_TRUE(ui->chestRoomCanvas->activeSelf());
  EXPECT_EQ(store().GetInt("ChestKeys"), 0);
}

TEST_F(GameManagerTest, HapticsArePacedAtOneLightPulsePerFifteenHundredths) {
  Build();
  // Cleared after Build, so that pulses from the set-up are not counted.
  eng::EventLog::Get().Clear();
  auto pulses = [] {
    int n = 0;
    for (auto& l : eng::EventLog::Get().lines()) n += l["event"] == "LightImpact";
    return n;
  };
  // Lets a second pass first, so that the pacing, measured against game time, cannot hold back the
  // first pulse.
  Step(60);
  gm->DrawVibrate();
  Step(6);  // 0.1 s
  gm->DrawVibrate();
  EXPECT_EQ(pulses(), 1);
  // The dropped request at 0.1 s must not restart the wait. The third comes only 0.1 s after it
  // but 0.2 s after the last real pulse, so it goes through.
  Step(6);  // 0.2 s after the first
  gm->DrawVibrate();
  EXPECT_EQ(pulses(), 2);
}

TEST_F(GameManagerTest, ProgressIsMeasuredOverAllLines) {
  // Three lines of 2, 3 and 5 make a total of 10. The tolerance allows for lengths that are
  // measured along the curve.
  Build(40, {2.0f, 3.0f, 5.0f});
  EXPECT_NEAR(progress->totalDistance, 10.0f, 0.05f);
  SplineRiderControll::OnDistanceChangedHandler.Invoke(1.0f, true);
  // The event carries the distance along the current line, not a step: 1 and then 2 make 2, not 3.
  SplineRiderControll::OnDistanceChangedHandler.Invoke(2.0f, true);
  EXPECT_FLOAT_EQ(progress->currentDistanceTraveled, 2.0f);
  // A change of line banks the 2 units done, so 0.5 on the next line reads as 2.5.
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  SplineRiderControll::OnDistanceChangedHandler.Invoke(0.5f, true);
  EXPECT_FLOAT_EQ(progress->currentDistanceTraveled, 2.5f);
  SplineRiderControll::OnDistanceChangedHandler.Invoke(0.0f, false);  // a hit takes the line back
  EXPECT_FLOAT_EQ(progress->currentDistanceTraveled, 2.0f);
  EXPECT_EQ(progress->enemyHitNumber, 1);
  // Once the level is finished, late movement no longer counts.
  gm->levelFinished = true;
  SplineRiderControll::OnDistanceChangedHandler.Invoke(3.0f, true);
  EXPECT_FLOAT_EQ(progress->currentDistanceTraveled, 2.0f);
}

TEST_F(GameManagerTest, TapToPlayAndPassLevel) {
  Build();
  auto panel = std::make_unique<GameObject>("TapToPlay");
  auto* tap = panel->AddComponent<TapToPlay>();
  GameObject* p = engine->scene().Add(std::move(panel));
  // The canvas to hide is the panel that holds the component itself.
  tap->tapToPlayCanvas = p;
  tap->OnPointerDown();
  // A second touch after the panel is hidden must do no harm.
  tap->OnPointerDown();
  EXPECT_TRUE(gm->gameStarted);
  EXPECT_FALSE(p->activeSelf());

  auto* dbg = engine->scene().CreateGameObject("Debug")->AddComponent<DebugCanvas>();
  data->Level(3);
  data->ChestKeys(2);
  // An empty scene 0, so the reload after PassLevel has something to load.
  engine->RegisterScene(0, [] { return std::vector<std::unique_ptr<GameObject>>{}; });
  const int loads = engine->sceneLoads();
  dbg->PassLevel();
  // The reload waits for the next frame. The store is read after it, since the values have to
  // outlast the scene.
  Step();
  EXPECT_EQ(store().GetInt("Level"), 4);
  EXPECT_EQ(store().GetInt("ChestKeys"), 3);
  EXPECT_EQ(engine->sceneLoads(), loads + 1);
}

}  // namespace

namespace {

// Leaving a normal level: the two events in order, then the old world stands
// still and the scene reloads.
TEST_F(GameManagerTest, LeavingTheLevelStillsTheWorldAndReloads) {
  // Keeps the level normal. In a bonus level a stacking world could follow here in place of a
  // plain reload.
  store().SetInt("BonusLevel", 1);
  Build();
  GameObject* world = gm->GetCurrentWorld();
  ASSERT_NE(world, nullptr);
  // One list for both events, because their order matters and two counters would not show it.
  std::vector<std::string> order;
  static int k1, k2;
  GameManager::OnPhaseChangedHandler.Add(&k1, [&] { order.push_back("changed"); });
  GameManager::OnPhaseThreeStartedHandler.Add(&k2, [&] { order.push_back("three"); });
  engine->RegisterScene(0, [] { return std::vector<std::unique_ptr<GameObject>>{}; });
  const int loads = engine->sceneLoads();
  gm->StartPhaseThree();
  GameManager::OnPhaseChangedHandler.Remove(&k1);
  GameManager::OnPhaseThreeStartedHandler.Remove(&k2);
  EXPECT_EQ(order, (std::vector<std::string>{"changed", "three"}));
  // Checked before the next frame, while the old world is still in the scene. World and rider must
  // already be switched off, so that nothing moves during the change.
  EXPECT_FALSE(world->GetComponent<TheWorld>()->enabled());
  EXPECT_FALSE(world->GetComponentInChildren<SplineRiderControll>()->enabled());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "#ads test Phase three start"), lines.end());
  Step();
  EXPECT_EQ(engine->sceneLoads(), loads + 1);
}

// A saved kitchen that is not one of the three plays the first, with a
// warning, and the drawing still gets its rider.
TEST_F(GameManagerTest, ASavedKitchenBeyondTheKitchensPlaysTheFirst) {
  // One past the last kitchen, far past it, and below zero.
  for (int kitchen : {3, 99, -1}) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    store().SetInt("BonusLevel", 1);
    store().SetInt("Level", 2);
    store().SetInt("CurrentKitchen", kitchen);
    lines.clear();
    Build();
    ASSERT_NE(gm->currentWorld.get(), nullptr) << kitchen;
    EXPECT_EQ(gm->currentWorld->name, "Kitchen0(Clone)") << kitchen;
    // The corrected kitchen goes back to the store, and the level next to it is left as saved.
    EXPECT_EQ(store().GetInt("CurrentKitchen"), 0);
    EXPECT_EQ(store().GetInt("Level"), 2);
    EXPECT_FALSE(gm->currentWorld->GetComponentInChildren<SplineRiderControll>()->splinePaths.empty());
    const std::string warning =
        "saved game: \"CurrentKitchen\" was " + std::to_string(kitchen) + ", out of range 0 to 2";
    // Looks for a line that begins with the warning, so words after the range do not matter.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(warning, 0) == 0; }),
              lines.end())
        << kitchen;
  }
}

TEST_F(GameManagerTest, RestartAndLevelUpPutsTheSyrupWorldWhereTheDrawingIs) {
  store().SetInt("BonusLevel", 1);
  // The last kitchen, so that the step to the next one has to wrap to 0.
  store().SetInt("CurrentKitchen", 2);
  Build();
  int started = 0;
  static int k;
  GameManager::OnLevelStartedHandler.Add(&k, [&] { ++started; });
  // Leads straight into a syrup level: the old world stays in the list, a second one joins it, and
  // both the drawing and its rider's path must belong to the new one.
  gm->InvokedRestartAndLevelUp();
  GameManager::OnLevelStartedHandler.Remove(&k);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(store().GetInt("CurrentKitchen"), 0);  // wrapped
  EXPECT_EQ(gm->sessionWorlds.size(), 2u);
  EXPECT_EQ(DrawingName(), "Bonus(Clone)");
  EXPECT_EQ(gm->GetCurrentWorld()->name, "SyrupWorld(Clone)");
  EXPECT_EQ(gm->GetCurrentWorld()->GetComponentInChildren<SplineRiderControll>()->splinePaths.size(), 1u);
}

TEST_F(GameManagerTest, StackingAndRestartWorldsMoveToTheNextKitchenWrappingAtTheEnd) {
  store().SetInt("BonusLevel", 1);
  Build();
  struct Case {
    const char* what;
    int from;
    bool restart;
    int to;
  };
  // The next kitchen is one further, and from the last back to 0. A number past the list, such as
  // 7, also goes to 0 and must not be used as an index.
  for (const Case& c : {Case{"stacking", 0, false, 1}, Case{"stacking from the last", 2, false, 0},
                        Case{"stacking from past the list", 7, false, 0}, Case{"restart", 1, true, 2},
                        Case{"restart from the last", 2, true, 0}}) {
    data->CurrentKitchen(c.from);
    // The worlds of earlier cases stay in the list, so each case compares with the size just
    // before it.
    const size_t worlds = gm->sessionWorlds.size();
    if (c.restart)
      gm->InvokedRestartAndLevelUp();
    else
      gm->SetupPancakesStacking();
    EXPECT_EQ(data->CurrentKitchen(), c.to) << c.what;
    EXPECT_EQ(store().GetInt("CurrentKitchen"), c.to) << c.what;
    EXPECT_EQ(gm->sessionWorlds.size(), worlds + 1) << c.what;
  }
}

}  // namespace

namespace {

TEST_F(GameManagerTest, OrderPapersMarkTheDrawingBeingPlayed) {
  store().SetInt("BonusLevel", 1);
  Build();
  TheWorld* w = gm->GetCurrentWorld()->GetComponent<TheWorld>();
  // Makes a stand-alone paper with the two flags the world sets. Its animator starts disabled, so
  // that being enabled later is the world's doing.
  auto paper = [&](const std::string& name) {
    GameObject* g = gm->GetCurrentWorld()->AddChild(std::make_unique<GameObject>(name));
    auto* a = g->AddComponent<eng::Animator>();
    a->controller.parameters = {{"Completed", eng::AnimParamType::Bool, false},
                                {"Active", eng::AnimParamType::Bool, false}};
    a->enabled(false);
    return eng::Ref<eng::Animator>(a);
  };
  // Fills both sets of papers, because bool_straightCameraSystem decides which of them the world
  // marks.
  for (int i = 0; i < 4; ++i) {
    w->orderPapers_ABTest.push_back(paper("Straight" + std::to_string(i)));
    w->orderPapers.push_back(paper("Default" + std::to_string(i)));
  }
  gm->bool_straightCameraSystem = true;
  // With index 2, papers 0 and 1 are completed, 2 is active and 3 is neither, yet all four are
  // enabled.
  w->ActivateAnimator(2);
  for (int i = 0; i < 4; ++i) {
    eng::Animator* a = w->orderPapers_ABTest[static_cast<size_t>(i)].get();
    EXPECT_TRUE(a->enabled()) << i;
    EXPECT_EQ(a->GetBool("Completed"), i < 2) << i;
    EXPECT_EQ(a->GetBool("Active"), i == 2) << i;
  }
  gm->bool_straightCameraSystem = false;
  // Index 4 is one past the last paper, so none may be enabled. Index 3 straight after shows that
  // the default set does work.
  w->ActivateAnimator(4);
  for (auto& a : w->orderPapers) EXPECT_FALSE(a->enabled());
  w->ActivateAnimator(3);
  EXPECT_TRUE(w->orderPapers[3]->enabled());
}

// The finished model appears once, above the pan of the current slot; never in a bonus level.
// It hangs under the drawing, so that its root names the drawing.
TEST_F(GameManagerTest, BakingPutsTheFinishedModelIntoThePanOnce) {
  for (bool bonus : {false, true}) {
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    store().DeleteAll();
    // Level 1 plays entry 1 as a normal level; level 4 with the flag at 0 is the bonus case.
    store().SetInt("Level", bonus ? 4 : 1);
    store().SetInt("BonusLevel", bonus ? 0 : 1);
    Build(8);
    for (auto& item : data->SplinePancakeItems)
      item.finalPancake =
          game_test::MakeTemplate(item.Name + "Model", [] { return std::make_unique<GameObject>("Model"); });
    // The models were added after Build, and the manager works on a list of its own, so that list
    // has to be filled again.
    gm->currentPancakeDataList = data->SplinePancakeItems;
    GameObject* pan = gm->GetCurrentWorld()->AddChild(std::make_unique<GameObject>("Pan"));
    auto* prefa = pan->AddComponent<PhaseTwoPrefa>();
    GameObject* drawing = gm->currentSpline.get();
    ASSERT_NE(drawing, nullptr);
    // The drawing already has its line as a child, so the test compares with the count from before
    // baking.
    const size_t before = drawing->children().size();
    gm->GamePhase(1);
    // The phase change has already been raised by the setter. This second raise must not add
    // another model.
    GameManager::OnPhaseChangedHandler.Invoke();
    EXPECT_TRUE(pan->children().empty());
    ASSERT_EQ(drawing->children().size(), before + (bonus ? 0u : 1u)) << bonus;
    EXPECT_EQ(prefa->pancakeBaked, !bonus);
    if (!bonus) {
      EXPECT_EQ(drawing->children().back()->name, "D1Model(Clone)");  // entry spawnlevel
      EXPECT_EQ(drawing->children().back()->transform().position(), vec3(0, 1, 0));
    }
  }
}

}  // namespace

namespace {

// The level reports name the stored world count and level: the level just
// completed on a flip, with the level's own timer.
TEST_F(GameManagerTest, LevelReportsNameTheLevelJustPlayed) {
  store().SetInt("Level", 9);
  // Level 9 lies in world 9 / 4 = 2, which gives the 2:9 in the report names.
  store().SetInt("BonusLevel", 1);
  // Comes before Build, as the start report is sent while the manager sets the level up.
  AddAnalytics();
  eng::EventLog::Get().Clear();
  Build();
  auto designs = [] {
    std::vector<std::string> out;
    for (auto& l : eng::EventLog::Get().lines())
      if (l["event"] == "design") out.push_back(l["name"]);
    return out;
  };
  EXPECT_EQ(designs(), (std::vector<std::string>{"Progression:Levels:2:9:Started"}));
  // Half a second of play moves the level timer away from 0, so that the value compared below
  // means something.
  Step(30);
  eng::EventLog::Get().Clear();
  // The flip raises the stored level to 10, but the report must still name level 9, so it has to
  // take the number first.
  gm->OnPankakeFlippedInvoker();
  EXPECT_EQ(designs(), (std::vector<std::string>{"Progression:Levels:2:9:Completed"}));
  // Set inside the loop, so that a log without any progression line fails and does not pass
  // unseen.
  bool progression = false;
  for (auto& l : eng::EventLog::Get().lines()) {
    if (l["event"] == "design") {
      EXPECT_NEAR(l["value"].get<float>(), gm->levelTimer, 1e-4);
    }
    if (l["event"] == "progression") {
      progression = true;
      EXPECT_EQ(l["status"], "Complete");
      EXPECT_EQ(l["level"], "9");
    }
  }
  EXPECT_TRUE(progression);
}

// An app-events service that fails must cost neither the level nor the
// reports sent before it, nor the counters after it.
TEST_F(GameManagerTest, AFailingAppEventCostsNothingElse) {
  struct FailingAppEvents : eng::AppEvents {
    void LogAppEvent(const std::string&, float, const std::map<std::string, std::string>&) override {
      throw std::runtime_error("app events are down");
    }
  };
  // Replaces this one service. It has to be in place before Build, since the start report already
  // uses it.
  eng::ServiceSet::Get().appEvents = std::make_unique<FailingAppEvents>();
  store().SetInt("Level", 9);
  store().SetInt("BonusLevel", 1);
  AddAnalytics();
  eng::EventLog::Get().Clear();
  EXPECT_NO_THROW(Build());
  int finished = 0;
  static int k;
  GameManager::OnLevelFinishedHandler.Add(&k, [&] { ++finished; });
  // The exception must be caught on the way. If it got out, the level would not go up and the
  // finished event would not be raised.
  EXPECT_NO_THROW(gm->OnPankakeFlippedInvoker());
  GameManager::OnLevelFinishedHandler.Remove(&k);
  // Drops the failing service before the results are read.
  eng::ServiceSet::Get().Reset();
  EXPECT_EQ(store().GetInt("Level"), 10);
  EXPECT_EQ(finished, 1);
  std::vector<std::string> seen;
  for (auto& l : eng::EventLog::Get().lines())
    seen.push_back(l["event"] == "design" ? l["name"].get<std::string>() : l["event"].get<std::string>());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Progression:Levels:2:9:Started"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Progression:Levels:2:9:Completed"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "incrementCustomCounter"), seen.end());
}

}  // namespace

namespace {

TEST_F(GameManagerTest, AShortListRepeatsUpToTheMainListsLength) {
  store().SetInt("Level", 10);
  store().SetInt("BonusLevel", 1);
  // The first set-up runs with the main list, whose 40 entries fix the length that the shorter
  // list is repeated to.
  Build(40);
  // Four fruit drawings for forty levels: entry 10 is fruit 10 mod 4 = 2.
  for (int i = 0; i < 4; ++i) {
    PancakeItem item;
    item.Name = "F" + std::to_string(i);
    item.splinePancake = Drawing(item.Name);
    data->SplinePancakeItemsFruits.push_back(item);
  }
  gm->abTestType = GameManager::ABTesting::Fruit;
  // Run again by hand, because Build has already set a level up from the main list. The drawing it
  // spawns now comes from the fruit list.
  gm->SetupGamePhaseOne();
  EXPECT_EQ(gm->currentPancakeDataList.size(), 40u);
  EXPECT_EQ(DrawingName(), "F2(Clone)");
}

}  // namespace
