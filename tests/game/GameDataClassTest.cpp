// The saved state: first launch, write-through setters and their side effects.
#include "game/GameDataClass.h"

#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "game/GameManager.h"
#include "platform/device/DateTime.h"
#include "platform/ui/Text.h"
#include "support/FaultyDisk.h"
#include "ui/UIControll.h"

namespace {

class GameDataTest : public game_test::GameFixture {
 protected:
  // Adding the object to the scene runs the load, so a test must write its saved values first. A
  // second call in the same test acts like a new launch over the same store.
  GameDataClass* Create() {
    auto g = std::make_unique<eng::GameObject>("GameData");
    auto* data = g->AddComponent<GameDataClass>();
    engine->scene().Add(std::move(g));
    return data;
  }
};

// HasKey stands beside the zero for Level because a read of 0 does not prove that the key was
// written.
TEST_F(GameDataTest, AFreshStoreGetsTheFirstLaunchKeys) {
  GameDataClass* d = Create();
  EXPECT_EQ(store().GetInt("FirstPlay"), 1);
  EXPECT_EQ(store().GetInt("HAPTIC_1ON_0OFF"), 1);
  EXPECT_TRUE(store().HasKey("Level"));
  EXPECT_EQ(store().GetInt("Level"), 0);
  EXPECT_TRUE(store().HasKey("WorldCount"));
  eng::DateTime spin;
  EXPECT_TRUE(eng::DateTime::Parse(store().GetString("lastSpinWheel"), spin));
  EXPECT_EQ(d->ChosenItem(), "00");
  EXPECT_EQ(d->ChosenPan(), "00");
  EXPECT_FALSE(store().HasKey("ChosenItem"));  // the default is not stored
  EXPECT_EQ(d->HAPTIC_1ON_0OFF(), 1);
}

// Cut off right after the first commit of a first launch (a kill, a disk
// that fills up), the store holds every first-launch key or none.
TEST_F(GameDataTest, TheFirstLaunchKeysAreStoredTogether) {
  test_support::FaultyDisk disk;
  // Opens the store again now that the faulty disk is in place, so that its writes go through it.
  OpenStore();
  // Only the first commit gets through. Keys written in a second one would be lost, and the checks
  // below would miss them.
  disk.FullAfterCommits(1);
  Create();
  // The disk works again and the store is reopened, so the checks read what reached the file and
  // not what the old store held in memory.
  disk.Set(test_support::FaultyDisk::Mode::Healthy);
  OpenStore();
  EXPECT_EQ(store().GetInt("FirstPlay"), 1);
  EXPECT_EQ(store().GetInt("HAPTIC_1ON_0OFF"), 1);
  EXPECT_TRUE(store().HasKey("WorldCount"));
  EXPECT_FALSE(store().GetString("lastSpinWheel").empty());
  engine.reset();  // its store reads through the disk
}

// Values the game never writes come back into range at load, each with a
// warning naming its key, and the fix is stored; the rest stays as saved.
TEST_F(GameDataTest, ImpossibleSavedValuesAreBroughtIntoRange) {
  // One damaged value per row, with the value it must load as and the getter that reads it, held
  // as a member function pointer.
  struct Row {
    const char* key;
    int saved, loaded;
    int (GameDataClass::*get)() const;
  };
  const Row rows[] = {
      {"Level", -3, 0, &GameDataClass::Level},
      {"Level", 2147483647, 1000000000, &GameDataClass::Level},
      {"StarsCount", -50, 0, &GameDataClass::StarsCount},
      {"ChestKeys", -1, 0, &GameDataClass::ChestKeys},
      {"PanLevel", -2, 0, &GameDataClass::PanLevel},
      {"OrderProgression", -7, 0, &GameDataClass::OrderProgression},
      {"RewardUnlocked", -4, 0, &GameDataClass::RewardUnlocked},
      {"BonusLevel", 5, 1, &GameDataClass::BonusLevel},
      {"StackingLevel", -1, 0, &GameDataClass::StackingLevel},
      {"HAPTIC_1ON_0OFF", 9, 1, &GameDataClass::HAPTIC_1ON_0OFF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.saved));
    store().DeleteAll();
    // Marks the store as one that has been played, so the load does not take the first-launch path
    // and write its defaults.
    store().SetInt("FirstPlay", 1);
    store().SetInt("StarsCount", 40);
    store().SetString("ChosenItem", "05");
    // Written after the good values, so the StarsCount row replaces the 40 set just above. That is
    // why the check for 40 leaves that row out.
    store().SetInt(r.key, r.saved);
    lines.clear();
    GameDataClass* d = Create();
    EXPECT_EQ((d->*r.get)(), r.loaded);
    EXPECT_EQ(store().GetInt(r.key), r.loaded);
    const std::string warning = std::string("saved game: \"") + r.key + "\" was " + std::to_string(r.saved);
    // Counts the log lines that begin with the warning: rfind with position 0 matches at the start
    // of the line only. Exactly one is wanted, so neither silence nor a repeat passes.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(warning, 0) == 0; }),
              1);
    if (std::string(r.key) != "StarsCount") {
      EXPECT_EQ(d->StarsCount(), 40);
    }
    EXPECT_EQ(d->ChosenItem(), "05");
  }
  // NaN fails both comparisons below, so it cannot pass for a value in range. It is also unequal
  // to itself, so the comparison with the store would fail too.
  for (float juice : {-1.0f, 250.0f, std::nanf("")}) {
    store().SetFloat("RewardJuice", juice);
    GameDataClass* d = Create();
    EXPECT_TRUE(d->RewardJuice() >= 0.0f && d->RewardJuice() <= 100.0f) << juice;
    EXPECT_EQ(store().GetFloat("RewardJuice"), d->RewardJuice());
  }
}

TEST_F(GameDataTest, WorldCountFollowsTheLevel) {
  // The count is the number of full groups of four levels: 9 / 4 gives 2, 12 / 4 gives 3, 3 / 4
  // gives 0. The last row finds a 3 left in the store and must bring it down to 0.
  for (auto [level, worlds] : {std::pair{9, 2}, {12, 3}, {3, 0}}) {
    store().SetInt("Level", level);
    GameDataClass* d = Create();
    EXPECT_EQ(d->WorldCount(), worlds);
    EXPECT_EQ(store().GetInt("WorldCount"), worlds);
  }
}

TEST_F(GameDataTest, SettersWriteThroughWithTheirSideEffects) {
  GameDataClass* d = Create();
  // Both forms of a pan id mark the same shop key.
  d->ChosenPan("04");
  EXPECT_EQ(store().GetInt("shopItem_34"), 1);
  // Clear the mark left by the first form, so that the second form has to set it again.
  store().DeleteKey("shopItem_34");
  d->ChosenPan("34");
  EXPECT_EQ(store().GetInt("shopItem_34"), 1);
  EXPECT_EQ(store().GetString("ChosenPan"), "34");
  d->ChosenPan("3");  // too short to name a pan: stored, nothing marked
  EXPECT_EQ(store().GetString("ChosenPan"), "3");

  int raised = 0;
  // The address of a static serves as the subscription key.
  static int key;
  d->OnChosenItemChanged.Add(&key, [&] { ++raised; });
  d->ChosenItem("05");
  EXPECT_EQ(store().GetString("ChosenItem"), "05");
  EXPECT_EQ(store().GetInt("shopItem_05"), 1);
  EXPECT_EQ(raised, 1);

  d->RewardJuice(0.3f);
  // The second write moves the previous value, 0.3, into rewardJuiceOld.
  d->RewardJuice(0.5f);
  EXPECT_FLOAT_EQ(d->rewardJuiceOld, 0.3f);
  // Unlocking a reward empties the juice in memory only. The store keeps 0.5 until RewardJuice is
  // next set.
  d->RewardUnlocked(2);
  EXPECT_EQ(d->RewardJuice(), 0.0f);
  EXPECT_FLOAT_EQ(store().GetFloat("RewardJuice"), 0.5f);
  EXPECT_EQ(store().GetInt("RewardUnlocked"), 2);
}

TEST_F(GameDataTest, LoadingRunsNoSideEffectsAndStarsRefreshTheShop) {
  store().SetInt("FirstPlay", 1);
  store().SetString("ChosenItem", "07");
  store().SetInt("StarsCount", 40);
  store().SetFloat("RewardJuice", 0.25f);
  auto root = std::make_unique<eng::GameObject>("Managers");
  auto* ui = root->AddComponent<UIControll>();
  auto* shopCount = root->AddComponent<eng::Text>();
  ui->shopCrystalsCount = shopCount;
  auto* gm = root->AddComponent<GameManager>();
  auto* d = root->AddComponent<GameDataClass>();
  gm->gameData = d;
  gm->uIControll = ui;
  int raised = 0;
  static int key;
  // Subscribed before the scene takes the object, because the load runs inside Add and a raise
  // during it would otherwise be missed.
  d->OnChosenItemChanged.Add(&key, [&] { ++raised; });
  engine->scene().Add(std::move(root));
  EXPECT_EQ(d->ChosenItem(), "07");
  EXPECT_EQ(d->StarsCount(), 40);
  // The old value starts out equal to the loaded one, so a launch shows no gain in juice.
  EXPECT_FLOAT_EQ(d->rewardJuiceOld, 0.25f);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(shopCount->text, "");                 // loading is no change
  EXPECT_FALSE(store().HasKey("lastSpinWheel"));  // not a first launch
  // A change after loading goes to the store and, by way of the game manager's UI reference, to
  // the shop's counter.
  d->StarsCount(45);
  EXPECT_EQ(shopCount->text, "45");
  EXPECT_EQ(store().GetInt("StarsCount"), 45);
}

}  // namespace
