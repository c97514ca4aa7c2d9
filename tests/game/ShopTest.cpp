// The shop: what it owns and selects on activation, the random unlock for
// stars or through a video, and the buy button of a buy-on-select page.
#include "collections/Shop.h"

#include <algorithm>

#include "GameFixture.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "services/AdsManager.h"

namespace {

using ZolvoSauce::Shop;
using ZolvoSauce::ShopPageData;
using ZolvoSauce::ShopPageType;
using ZolvoSauce::ShopSelectionEventData;

// Builds a small shop by hand in Create and then reads its effects from three places: the store
// (ownership and selection keys), the stars in gameData, and the events list filled by the
// selection listener. The raw pointers below don't own anything; the scene owns the objects behind
// them.
class ShopTest : public game_test::GameFixture {
 protected:
  void TearDown() override {
    // Clears the static instance that Create sets to gm, before the base class tears down, so that
    // no later test meets a pointer to this test's game manager.
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  // Ownership moves into the scene and the caller gets a plain pointer back. The RectTransform is
  // added while the object is still outside the scene.
  eng::GameObject* Add(const char* name, eng::GameObject* parent = nullptr) {
    auto g = std::make_unique<eng::GameObject>(name);
    g->AddComponent<eng::RectTransform>();
    return engine->scene().Add(std::move(g), parent);
  }
  // A page of items with one slot each in its own container.
  ShopPageData MakePage(std::vector<std::pair<const char*, int>> items, ShopPageType type, bool buyOnSelect,
                        eng::GameObject* pagesRoot) {
    ShopPageData page;
    page.pageType = type;
    page.buyOnSelect = buyOnSelect;
    eng::GameObject* container = Add("Page", pagesRoot);
    page.itemsContainer = container;
    // Item i and slot i are made in the same pass, so an item's index in pageItems is also the
    // index of its slot among the container's children. The tests rely on this when they look up
    // children()[0] and children()[1].
    for (auto [name, price] : items) {
      page.pageItems.push_back({name, price, nullptr});
      Add("Slot", container)->AddComponent<eng::Image>();
    }
    // The coins and buy objects hang beside the container, not in it. Inside it they would count
    // as children and upset the match between slots and items.
    eng::GameObject* coins = Add("Coins", container->parent());
    page.unlockWithCoinsBtn = coins;
    eng::GameObject* buy = Add("Buy", container->parent());
    page.buySelectedBtn = buy->AddComponent<eng::Button>();
    return page;
  }
  // Pens on pages 0 and 1, pans on page 2, a buy-on-select page 3; the shop
  // is activated (and so restores its state) last.
  void Create(int stars = 0, std::string chosenPen = "", std::string chosenPan = "") {
    // Everything the shop reads on activation has to exist before the last line: saved choices,
    // stars, ads, the game manager instance and the pages. Anything set later would miss the first
    // restore.
    auto data = std::make_unique<eng::GameObject>("GameData");
    gameData = data->AddComponent<GameDataClass>();
    engine->scene().Add(std::move(data));
    gameData->StarsCount(stars);
    // An empty name leaves the choice untouched, which gives the state of a first run.
    if (!chosenPen.empty()) gameData->ChosenItem(chosenPen);
    if (!chosenPan.empty()) gameData->ChosenPan(chosenPan);
    auto a = std::make_unique<eng::GameObject>("AdsManager");
    ads = a->AddComponent<AdsManager>();
    engine->scene().Add(std::move(a));
    auto g = std::make_unique<eng::GameObject>("GameManager");
    // The game manager stays inactive for the whole test. It serves as a holder of references
    // reached through the static instance.
    g->SetActive(false);
    gm = g->AddComponent<GameManager>();
    gm->gameData = gameData;
    gm->_adsManager = ads;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);

    eng::GameObject* view = Add("View");
    scroll = view->AddComponent<eng::PagedScrollView>();
    eng::GameObject* content = Add("Content", view);
    scroll->content = content;
    auto s = std::make_unique<eng::GameObject>("Shop");
    // The component is added while the object is inactive, so its pages and scroll view can be
    // filled in before activation.
    s->SetActive(false);
    shopObject = engine->scene().Add(std::move(s));
    shop = shopObject->AddComponent<Shop>();
    shop->scrollRect = scroll;
    // A braced list is evaluated from left to right, so P0 to P3 become children of content in the
    // same order as the entries here. Page index and screen index in the scroll view therefore
    // agree.
    shop->shopPages = {
        MakePage({{"00", 0}, {"01", 0}, {"02", 0}}, ShopPageType::Pipicas, false, Add("P0", content)),
        MakePage({{"10", 0}, {"11", 0}}, ShopPageType::Pipicas, false, Add("P1", content)),
        MakePage({{"30", 0}, {"31", 0}}, ShopPageType::Pans, false, Add("P2", content)),
        MakePage({{"40", 100}, {"41", 300}}, ShopPageType::Pipicas, true, Add("P3", content)),
    };
    // The address of this variable identifies the subscription; its value is not used. The
    // listener goes in before SetActive, because activation itself raises the events that the
    // first tests expect.
    static int key;
    shop->OnSelectedItemChanged.Add(&key, [this](ShopSelectionEventData e) {
      // A trailing "+" means the event reported the item as unlocked, "-" that it was still locked
      // at that moment. For example "11-" is item 11 selected while locked.
      events.push_back(e.ItemData.itemName + (e.IsUnlocked ? "+" : "-"));
    });
    shopObject->SetActive(true);
  }
  void ShowPage(int page) {
    scroll->GoToScreen(page, true);
    // A failed ASSERT in a helper returns from the helper, not from the test that called it, so
    // the test would go on with the wrong page.
    ASSERT_EQ(scroll->CurrentPage(), page);
  }
  // Ownership is the presence of the key; the stored value is not looked at.
  bool Owned(const std::string& name) { return store().HasKey("shopItem_" + name); }

  Shop* shop = nullptr;
  eng::GameObject* shopObject = nullptr;
  eng::PagedScrollView* scroll = nullptr;
  GameDataClass* gameData = nullptr;
  AdsManager* ads = nullptr;
  GameManager* gm = nullptr;
  std::vector<std::string> events;
};

TEST_F(ShopTest, FirstActivationOwnsAndSelectsTheFirstPenAndPan) {
  Create();
  EXPECT_TRUE(Owned("00"));
  EXPECT_TRUE(Owned("30"));
  // The pen is restored before the pan. Both carry "+", so ownership is granted before the
  // selection is reported.
  EXPECT_EQ(events, (std::vector<std::string>{"00+", "30+"}));
  EXPECT_EQ(store().GetString("selectedShopItem"), "00");
  EXPECT_EQ(store().GetString("selectedShopPan"), "0_2");  // item index, page index
  // The owned slots have their icon and answer a click.
  eng::GameObject* slot = shop->shopPages[0].itemsContainer->children()[0].get();
  EXPECT_NE(slot->FindChild("ItemIcon_IMG"), nullptr);
  EXPECT_NE(slot->GetComponent<ZolvoSauce::ShopButton>(), nullptr);
  // The second pen is still locked, so its slot has no icon.
  EXPECT_EQ(shop->shopPages[0].itemsContainer->children()[1]->FindChild("ItemIcon_IMG"), nullptr);
}

TEST_F(ShopTest, ThePanSelectionIsRewrittenFromTheChosenPanAtEachActivation) {
  Create(0, "", "31");
  // Pan names start with 3 although their page has index 2. "31" is thus item 1 on page 2 and is
  // stored as "1_2".
  EXPECT_EQ(store().GetString("selectedShopPan"), "1_2");  // "1_3" restored pan 1, then its selection stored
  EXPECT_EQ(shop->selectedItemId(), 1);
  EXPECT_EQ(events.back(), "31+");  // a chosen pan is always owned
  // Switching the object off and on runs the restore again, now with another chosen pan. The old
  // "1_2" in the store must not win over it.
  shopObject->SetActive(false);
  gameData->ChosenPan("30");
  shopObject->SetActive(true);
  EXPECT_EQ(store().GetString("selectedShopPan"), "0_2");
  EXPECT_EQ(shop->selectedItemId(), 0);
}

TEST_F(ShopTest, AChosenPenTheShopDoesNotSellFallsBackToTheFirst) {
  Create(0, "99");
  EXPECT_EQ(events.front(), "00+");
  // The unknown name must also turn up, in quotes, in one of the text lines the fixture collected.
  EXPECT_EQ(
      lines.end() != std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("\"99\"") != std::string::npos; }),
      true);
}

TEST_F(ShopTest, OneLockedItemUnlocksAtOnceAndHidesThePageButtons) {
  // With 10 owned beforehand, 11 is the one locked item on page 1, so there is nothing to
  // alternate between and no run is started.
  store().SetInt("shopItem_10", 1);
  Create(600);
  ShowPage(1);
  events.clear();
  // The argument tells how the unlock is paid: false takes stars, true goes through a video. Here
  // 600 stars less the price of 500 leave 100.
  shop->UnlockRandomItem(false);
  Step();
  EXPECT_TRUE(Owned("11"));
  // The "-" shows that the selection is reported before the item becomes owned.
  EXPECT_EQ(events, std::vector<std::string>{"11-"});
  EXPECT_EQ(gameData->StarsCount(), 100);
  EXPECT_FALSE(shop->shopPages[1].unlockWithCoinsBtn->activeSelf());
  EXPECT_FALSE(shop->inRandomBuyProcess());
  // Nothing locked is left: the buttons do nothing.
  shop->UnlockRandomItem(false);
  EXPECT_EQ(gameData->StarsCount(), 100);
}

TEST_F(ShopTest, TwoLockedItemsAlternateAndTheFifteenthPickIsUnlocked) {
  // Exactly the price, which must be enough; the test with 499 covers one star less.
  Create(500);
  events.clear();
  shop->UnlockRandomItem(false);
  EXPECT_TRUE(shop->inRandomBuyProcess());
  EXPECT_FALSE(scroll->swipeEnabled);
  shop->UnlockRandomItem(false);  // ignored while running
  // The stars are taken when the run begins, not when it ends. A second charge would show here if
  // the repeated call were not ignored.
  EXPECT_EQ(gameData->StarsCount(), 0);
  std::vector<int> picks;
  // The frame limit keeps a run that never ends from hanging the test; the count of picks below
  // would then fail.
  for (int f = 0; f < 200 && shop->inRandomBuyProcess(); ++f) {
    // A pick is recorded when the selection differs from the last one. This counts correctly
    // because two locked items alternate; the same item picked twice in a row would be counted
    // once.
    if (picks.empty() || picks.back() != shop->selectedItemId()) picks.push_back(shop->selectedItemId());
    Step();
  }
  ASSERT_EQ(picks.size(), 15u);
  for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]);
  // Pen 00 is owned from activation, so the run can end on item 1 or item 2 and nothing else.
  const std::string last = picks.back() == 1 ? "01" : "02";
  EXPECT_TRUE(Owned(last));
  EXPECT_FALSE(Owned(last == "01" ? "02" : "01"));
  EXPECT_EQ(events, std::vector<std::string>{last + "-"});  // raised before the unlock
  EXPECT_TRUE(scroll->swipeEnabled);
  EXPECT_TRUE(shop->shopPages[0].unlockWithCoinsBtn->activeSelf());  // one is still locked
}

TEST_F(ShopTest, TooFewStarsDoNothingAndVideosOnLaterPagesUnlockWithoutAVideo) {
  Create(499);
  shop->UnlockRandomItem(false);
  EXPECT_FALSE(shop->inRandomBuyProcess());
  EXPECT_EQ(gameData->StarsCount(), 499);
  ShowPage(1);
  shop->UnlockRandomItem(true);
  // The second page, index 1, asks with "pannel2Reward". No video is played to its end here, yet
  // the item is unlocked below.
  EXPECT_EQ(ads->rewardVideoType, "pannel2Reward");
  Step(200);
  // Comparing the two flags with != demands that exactly one of the pair is owned, whichever the
  // random run ended on.
  EXPECT_TRUE(Owned("10") != Owned("11"));
  EXPECT_EQ(gameData->StarsCount(), 499);
}

TEST_F(ShopTest, TheBuyButtonBuysAnAffordableLockedItemOnly) {
  // 150 stars lie between the two prices on page 3, so one item is affordable and the other is
  // not.
  Create(150);
  ShowPage(3);
  eng::Button* buy = shop->shopPages[3].buySelectedBtn.get();
  shop->SelectItem(1, 3, true);  // 300 stars
  EXPECT_FALSE(buy->interactable);
  // This calls the shop directly, past the disabled button, so the shop itself must refuse an item
  // that costs too much.
  shop->BuySelectedItem();
  EXPECT_FALSE(Owned("41"));
  shop->SelectItem(0, 3, true);  // 100 stars
  EXPECT_TRUE(buy->interactable);
  EXPECT_EQ(store().GetString("selectedShopItem"), "00");  // a buy-on-select page stores no selection
  events.clear();
  shop->BuySelectedItem();
  EXPECT_TRUE(Owned("40"));
  EXPECT_EQ(gameData->StarsCount(), 50);
  EXPECT_FALSE(buy->interactable);
  // The buy path reports the item as unlocked, "40+", unlike the random unlock, which raises its
  // event first and ends in "-".
  EXPECT_EQ(events, std::vector<std::string>{"40+"});
  shop->BuySelectedItem();  // owned now: nothing more to pay
  EXPECT_EQ(gameData->StarsCount(), 50);
}

TEST_F(ShopTest, LookupsAnswerForUnknownItems) {
  Create();
  // Both start at 0, a valid index, so the -1 expected for an unknown name proves that the lookup
  // writes its outputs.
  int item = 0, page = 0;
  shop->GetIdsByName("11", item, page);
  EXPECT_EQ(std::pair(item, page), std::pair(1, 1));
  shop->GetIdsByName("77", item, page);
  EXPECT_EQ(std::pair(item, page), std::pair(-1, -1));
  EXPECT_EQ(shop->GetNameByIds(2, 0), "02");
  // Each bad index is one past the end: page 0 has items 0 to 2, and the pages run from 0 to 3.
  EXPECT_EQ(shop->GetNameByIds(3, 0), "INVALID_ITEM");
  EXPECT_EQ(shop->GetNameByIds(0, 4), "INVALID_ITEM");
  EXPECT_EQ(shop->GetLockedItemsOnPage(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(shop->InstaUnlockRandomItem(2), 1);  // the only locked pan
  // The call above took the last locked pan, so the page has nothing left to give and the answer
  // is -1.
  EXPECT_EQ(shop->InstaUnlockRandomItem(2), -1);
}

}  // namespace
