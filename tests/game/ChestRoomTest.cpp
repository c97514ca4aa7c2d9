// The chest room: keys, the weighted draw, refills through a video and the
// visit's best pen.
#include "collections/ChestRoom.h"

#include <set>

#include "GameFixture.h"
#include "collections/Shop.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/services/Services.h"

namespace {

using ZolvoSauce::ChestReward;
using ZolvoSauce::ChestRewardInstance;

// Runs a chest room against a small shop and checks how keys are spent and refilled, how the draw
// keeps to tickets and limits, and which pen can come up. Create builds the shop, manager, buttons
// and chests, steps one frame and starts the visit. The tests then drive the room through
// UnlockChest, RefillKeys and GetRandomReward, and what the chests give arrives in the opened list
// through OnChestOpened. Video availability and owned pens are settled before the visit starts.
class ChestRoomTest : public game_test::GameFixture {
 protected:
  void TearDown() override {
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  eng::GameObject* Add(const char* name, eng::GameObject* parent = nullptr) {
    return engine->scene().Add(std::make_unique<eng::GameObject>(name), parent);
  }
  // Six chests, three key slots, the buttons, and a shop with nine best pens.
  void Create(std::vector<ChestReward> rewards, int ownedBestPens = 0) {
    auto s = std::make_unique<eng::GameObject>("Shop");
    s->SetActive(false);
    shop = engine->scene().Add(std::move(s))->AddComponent<ZolvoSauce::Shop>();
    ZolvoSauce::ShopPageData pens, best;
    pens.pageItems.push_back({"00", 0, nullptr});
    for (int i = 0; i < 9; ++i) {
      best.pageItems.push_back({"1" + std::to_string(i), 0, nullptr});
      // Ownership is one saved flag per item name: 8 marks 10 to 17 and leaves 18, and 9 leaves
      // none.
      if (i < ownedBestPens) store().SetInt("shopItem_1" + std::to_string(i), 1);
    }
    // Only the second page supplies best pens: item 00 is not marked as owned, yet with the other
    // nine owned GetBestReward returns null.
    shop->shopPages = {pens, best};
    auto g = std::make_unique<eng::GameObject>("GameManager");
    g->SetActive(false);
    gm = g->AddComponent<GameManager>();
    gm->shopRef = shop;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);

    eng::GameObject* panel = Add("Keys");
    // The key is the slot's first child, and KeysShown counts the slots by whether that child is
    // active.
    for (int i = 0; i < 3; ++i) Add("Key", Add("Slot", panel));
    more = Add("More");
    decline = Add("Decline");
    close = Add("Close");
    for (auto* b : {more, decline, close}) b->SetActive(false);
    eng::GameObject* roomObject = Add("Room");
    room = roomObject->AddComponent<ZolvoSauce::ChestRoom>();
    room->rewards = std::move(rewards);
    room->keysPanel = panel;
    room->getMoreKeysBtn = more;
    room->declineMoreKeysBtn = decline;
    room->closeBtn = close;
    for (int i = 0; i < 6; ++i) {
      eng::GameObject* chest = Add("Chest", roomObject);
      // The order matters: Reward has to be child 0, where the test looks for it once the chest is
      // open.
      Add("Reward", chest);
      Add("Closed", chest);
      chest->AddComponent<ZolvoSauce::ChestButton>();
    }
    // The address of this static identifies the listener. Sharing it between tests does no harm,
    // since each test adds it to its own room.
    static int key;
    room->OnChestOpened.Add(&key, [this](ChestRewardInstance r) { opened.push_back(r); });
    Step();
    room->StartChestRoom();
  }
  int KeysShown() const {
    int n = 0;
    for (auto& slot : room->keysPanel->children()) n += slot->children()[0]->activeSelf() ? 1 : 0;
    return n;
  }
  void SetVideo(bool available) {
    eng::AdNetwork::Settings s;
    s.rewardedAvailable = available;
    eng::ServiceSet::Get().ads->Configure(s);
  }

  ZolvoSauce::ChestRoom* room = nullptr;
  ZolvoSauce::Shop* shop = nullptr;
  GameManager* gm = nullptr;
  eng::GameObject *more = nullptr, *decline = nullptr, *close = nullptr;
  std::vector<ChestRewardInstance> opened;
};

TEST_F(ChestRoomTest, EachKeyOpensOneChestAndTheLastOffersAVideoAfterASecond) {
  Create({{"Stars", 50, 50, 0, 0, 10, nullptr}});
  EXPECT_EQ(KeysShown(), 3);
  room->UnlockChest(0);
  room->UnlockChest(0);  // already open: costs nothing
  EXPECT_EQ(room->keys(), 2);
  EXPECT_EQ(KeysShown(), 2);
  EXPECT_TRUE(room->chestButtons()[0]->gameObject()->children()[0]->activeSelf());
  room->UnlockChest(1);
  room->UnlockChest(2);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].name, "Stars");
  EXPECT_EQ(opened[0].amount, 50);
  EXPECT_FALSE(more->activeSelf());
  // At 60 frames a second, 65 frames are about 1.08 s, just past the delay.
  Step(65);
  EXPECT_TRUE(more->activeSelf());
  EXPECT_TRUE(decline->activeSelf());

  room->RefillKeys(true);  // the video paid out
  EXPECT_EQ(room->keys(), 3);
  EXPECT_EQ(room->refills(), 0);
  for (int c = 3; c < 6; ++c) room->UnlockChest(c);
  EXPECT_TRUE(close->activeSelf());  // no refill left
  EXPECT_FALSE(more->activeSelf());
  EXPECT_FALSE(decline->activeSelf());  // nothing left to refuse
  EXPECT_EQ(opened.size(), 6u);
}

TEST_F(ChestRoomTest, WithoutAVideoTheLastKeyLeadsToTheCloseButton) {
  SetVideo(false);
  Create({{"Stars", 1, 2, 0, 0, 10, nullptr}});
  for (int c = 0; c < 3; ++c) room->UnlockChest(c);
  EXPECT_TRUE(close->activeSelf());
  EXPECT_FALSE(more->activeSelf());
  // Chest 4 is still closed but no key is left, so the count stays at 3.
  room->UnlockChest(4);
  EXPECT_EQ(opened.size(), 3u);
}

TEST_F(ChestRoomTest, DrawsFollowTicketsLimitsAndBounds) {
  Create({{"Stars", 0, 0, 0, 0, 0, nullptr},     // never, until a refill boosts it
          {"Stars", 50, 100, 0, 1, 5, nullptr},  // once a visit
          {"Stars", 7, 7, 0, 0, 5, nullptr}});
  std::multiset<int> amounts;
  for (int i = 0; i < 200; ++i) amounts.insert(room->GetRandomReward().amount);
  EXPECT_EQ(amounts.count(0), 0u);
  int ranged = 0;
  for (int a : amounts)
    if (a != 7) {
      EXPECT_GE(a, 50);
      // The upper bound is left out, so 50 to 100 gives 50 to 99, while equal bounds such as 7 and
      // 7 give that very number.
      EXPECT_LT(a, 100);
      ++ranged;
    }
  // The limited row holds 5 of the 10 tickets, so 200 draws practically cannot miss it; a count of
  // one therefore shows the limit at work, not luck.
  EXPECT_EQ(ranged, 1);
  // The next visit rebuilds the pool and clears the counts.
  room->StartChestRoom();
  // The row without tickets counts too, and the row that had used up its limit is back.
  EXPECT_EQ(room->_rewardPool.size(), 3u);
  room->RefillKeys(true);
  EXPECT_EQ(room->rewards[0].tickets, 10);
  room->StartChestRoom();
  EXPECT_EQ(room->rewards[0].tickets, 10);  // the boost lasts for the scene
  bool zeroDrawn = false;
  // Only the first row can pay 0, so a single 0 proves that it is now drawn. With 10 of 20
  // tickets, 200 tries are ample.
  for (int i = 0; i < 200 && !zeroDrawn; ++i) zeroDrawn = room->GetRandomReward().amount == 0;
  EXPECT_TRUE(zeroDrawn);
}

TEST_F(ChestRoomTest, APenRewardGivesTheVisitsBestPen) {
  Create({{"Pen", 1, 1, 0, 0, 10, nullptr}}, /*ownedBestPens=*/8);
  ASSERT_NE(room->GetBestReward(), nullptr);
  EXPECT_EQ(room->GetBestReward()->itemName, "18");  // the only one not owned
  room->UnlockChest(0);
  ASSERT_EQ(opened.size(), 1u);
  // The row is called Pen, and the name of the visit's best pen, 18, is joined to it in the
  // result.
  EXPECT_EQ(opened[0].name, "Pen18");
  EXPECT_EQ(opened[0].amount, 1);
}

TEST_F(ChestRoomTest, WithEveryBestPenOwnedNoPenIsDrawn) {
  Create({{"Pen", 1, 1, 0, 0, 10, nullptr}, {"Stars", 5, 5, 0, 0, 1, nullptr}}, /*ownedBestPens=*/9);
  EXPECT_EQ(room->GetBestReward(), nullptr);
  // Pen holds 10 of the 11 tickets, so 20 draws of Stars in a row mean that it was left out, not
  // merely unlucky.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(room->GetRandomReward().name, "Stars");
}

}  // namespace
