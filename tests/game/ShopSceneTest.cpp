// The shop of the shipped game: its pages and items in content, each pen and
// pan a model of its own in the rigs, a selection that changes the dispenser
// and the pan at once, and the screen opened from the menu with a random
// unlock whose highlight walks from slot to slot.
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Setup.h"
#include "collections/Shop.h"
#include "collections/ShopScreen.h"
#include "collections/SkinSelectors.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/ConsentRecord.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIControll.h"

namespace {

using ZolvoSauce::Shop;
using ZolvoSauce::ShopPageType;

// Checks the shop on the real scene, from its content tables to the models the player sees. Items
// are addressed by an index and a page, and their two-character names lead to the matching pen or
// pan in the world's rigs. Boot must come first in a test, as it loads the scene and fills the
// game manager and shop pointers that the helpers use. Presses go through the input queue and take
// effect in the frame stepped right after.
class ShopSceneTest : public game_test::SceneFixture {
 protected:
  void Boot(int stars = 0) {
    Consented();
    // Stars go into the store before the scene loads, so the shop opens with them; 0 leaves the
    // key unset.
    if (stars) store().SetInt("StarsCount", stars);
    LoadGameScene();
    gm = GameManager::_Ins();
    ASSERT_NE(gm, nullptr);
    shop = gm->shopRef.get();
    ASSERT_NE(shop, nullptr);
  }
  void Press(const std::string& path) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::Press;
    // An event with a path names its target directly, so it does not test whether something else
    // covers the element. The click by position further down does.
    e.path = path;
    engine->input().Queue(e);
    Step();
  }
  template <class T>
  T* InWorld() {
    auto found = gm->GetCurrentWorld()->GetComponentsInChildren<T>(true);
    return found.empty() ? nullptr : found.front();
  }
  // The one active model under a selector's object, at `depth` levels down.
  static std::vector<std::string> Shown(const eng::GameObject& root, int depth) {
    // With depth 2 the models are the grandchildren, grouped by their parents. Only the model's
    // own flag is read, so an active pen inside an inactive group is listed too and would fail the
    // comparison with a single name.
    std::vector<std::string> shown;
    for (auto& c : root.children()) {
      if (depth > 1) {
        for (auto& m : c->children())
          if (m->activeSelf()) shown.push_back(m->name);
      } else if (c->activeSelf()) {
        shown.push_back(c->name);
      }
    }
    return shown;
  }
  // What a model looks like: its parts' meshes, materials and sizes.
  static std::string Look(const eng::GameObject& model) {
    std::string s;
    for (auto& p : model.children()) {
      auto* f = p->GetComponent<eng::MeshFilter>();
      auto* r = p->GetComponent<eng::MeshRenderer>();
      const glm::vec3 k = p->transform().localScale();
      // A missing mesh or material becomes "-", so an empty part of size 1 reads
      // "-:-:1.000000,1.000000;". The z scale and the position are left out: models that differ
      // only there count as the same look.
      s += (f && f->mesh ? f->mesh->name : "-") + ":" +
           (r && r->sharedMaterial() ? r->sharedMaterial()->name : "-") + ":" + std::to_string(k.x) + "," +
           std::to_string(k.y) + ";";
    }
    return s;
  }

  GameManager* gm = nullptr;
  Shop* shop = nullptr;
};

TEST_F(ShopSceneTest, FourPagesOfPensAndPansWithIconsAndPrices) {
  Boot();
  ASSERT_EQ(shop->shopPages.size(), 4u);
  // The group is the first character of the item names and does not follow the page order: the
  // third page holds group 3 and the fourth holds group 2.
  struct Page {
    size_t atLeast;
    char group;
    ShopPageType type;
    bool buyOnSelect;
  } pages[] = {{10, '0', ShopPageType::Pipicas, false},
               {9, '1', ShopPageType::Pipicas, false},
               {6, '3', ShopPageType::Pans, false},
               {1, '2', ShopPageType::Pipicas, true}};
  std::set<std::string> names;
  for (size_t p = 0; p < 4; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const auto& page = shop->shopPages[p];
    EXPECT_GE(page.pageItems.size(), pages[p].atLeast);
    EXPECT_EQ(page.pageType, pages[p].type);
    EXPECT_EQ(page.buyOnSelect, pages[p].buyOnSelect);
    ASSERT_TRUE(page.itemsContainer);
    EXPECT_GE(page.itemsContainer->children().size(), page.pageItems.size()) << "a slot for every item";
    for (size_t i = 0; i < page.pageItems.size(); ++i) {
      const auto& item = page.pageItems[i];
      ASSERT_EQ(item.itemName.size(), 2u) << item.itemName;
      EXPECT_EQ(item.itemName[0], pages[p].group) << item.itemName;
      // The second character is the item's index on its page, so the fifth pan is "34". One digit
      // limits a page to ten items, because '0' + 10 is no longer a digit.
      EXPECT_EQ(item.itemName[1], static_cast<char>('0' + i)) << item.itemName;
      EXPECT_TRUE(item.itemIcon) << item.itemName;
      EXPECT_GT(item.itemPrice, 0) << item.itemName;
      // The set spans all four pages, and insert reports false for a name that is already in it.
      EXPECT_TRUE(names.insert(item.itemName).second) << "twice: " << item.itemName;
    }
  }
  EXPECT_EQ(shop->shopPages[0].pageItems[0].itemName, "00");
  EXPECT_EQ(shop->shopPages[2].pageItems[0].itemName, "30");
}

TEST_F(ShopSceneTest, EveryItemHasADistinctModelInTheRigs) {
  Boot();
  auto* pens = InWorld<PipicaModelSelector>();
  auto* pans = InWorld<PanSelector>();
  ASSERT_TRUE(pens && pans);
  std::set<std::string> looks;
  for (const auto& page : shop->shopPages)
    for (const auto& item : page.pageItems) {
      SCOPED_TRACE(item.itemName);
      const SkinNumber n = ParseSkinName(item.itemName);
      const eng::GameObject* model = nullptr;
      if (page.pageType == ShopPageType::Pans) {
        // The index is checked before it is used, so an item without a model ends the test with a
        // message instead of reading past the children. Pans lie directly under their selector, so
        // only the model number counts: "34" is child 4.
        ASSERT_LT(n.model, static_cast<int>(pans->gameObject()->children().size()));
        model = pans->gameObject()->children()[static_cast<size_t>(n.model)].get();
      } else {
        // Pens lie one level deeper, first the group and then the model within it.
        const auto& groups = pens->gameObject()->children();
        ASSERT_LT(n.group, static_cast<int>(groups.size()));
        const auto& models = groups[static_cast<size_t>(n.group)]->children();
        ASSERT_LT(n.model, static_cast<int>(models.size()));
        model = models[static_cast<size_t>(n.model)].get();
      }
      EXPECT_EQ(model->name, (page.pageType == ShopPageType::Pans ? "Pan" : "Pen") + item.itemName);
      // Pens and pans share one set, so a pen may not look like a pan either.
      EXPECT_TRUE(looks.insert(Look(*model)).second) << "looks like another item";
    }
}

TEST_F(ShopSceneTest, ASelectionChangesTheDispenserAndThePanAtOnce) {
  Boot();
  auto* pens = InWorld<PipicaModelSelector>();
  auto* pans = InWorld<PanSelector>();
  ASSERT_TRUE(pens && pans);
  EXPECT_EQ(Shown(*pens->gameObject(), 2), std::vector<std::string>{"Pen00"});
  EXPECT_EQ(Shown(*pans->gameObject(), 1), std::vector<std::string>{"Pan30"});

  // The item index comes first and the page second: item 3 of page 0 is "03", and below, item 4 of
  // page 2 is "34".
  shop->UnlockItem(3, 0);
  shop->SelectItem(3, 0, true);
  EXPECT_EQ(gm->gameData->ChosenItem(), "03");
  EXPECT_EQ(Shown(*pens->gameObject(), 2), std::vector<std::string>{"Pen03"});
  // The pen and the pan are chosen separately, so a change of one must leave the other as it was.
  EXPECT_EQ(Shown(*pans->gameObject(), 1), std::vector<std::string>{"Pan30"});

  shop->UnlockItem(4, 2);
  shop->SelectItem(4, 2, true);
  EXPECT_EQ(gm->gameData->ChosenPan(), "34");
  EXPECT_EQ(Shown(*pans->gameObject(), 1), std::vector<std::string>{"Pan34"});
  EXPECT_EQ(Shown(*pens->gameObject(), 2), std::vector<std::string>{"Pen03"});
}

TEST_F(ShopSceneTest, TheMenuOpensTheShopAndARandomUnlockWalksTheHighlight) {
  Boot(1000);
  auto* screen = engine->scene().Find("HUD/ShopScreen")->GetComponent<ZolvoSauce::ShopScreen>();
  ASSERT_FALSE(screen->IsOpen());
  Press("HUD/MenuIcons/ShopButton");
  ASSERT_TRUE(screen->IsOpen());
  EXPECT_EQ(gm->uIControll->shopStarsCount->text, "1000");

  Press("HUD/ShopScreen/ShopCanvas/Panel/Pages/Content/Page0/UnlockCoinsButton");
  EXPECT_TRUE(shop->inRandomBuyProcess());
  // The price of 500 is taken from the 1000 stars at the start, while the highlight is still
  // walking.
  EXPECT_EQ(gm->gameData->StarsCount(), 500);
  eng::GameObject* frame = shop->selectionOverlays[0].get();
  ASSERT_NE(frame, nullptr);
  // The highlight moves by changing its parent, so the distinct parents are the slots it visited.
  std::set<const eng::GameObject*> slots;
  // The limit of 120 frames keeps a walk that never ends from hanging the test; the check after
  // the loop then fails.
  for (int i = 0; i < 120 && shop->inRandomBuyProcess(); ++i) {
    slots.insert(frame->parent());
    Step();
  }
  EXPECT_FALSE(shop->inRandomBuyProcess());
  EXPECT_GE(slots.size(), 4u) << "the highlight should visit several slots";
  // The pick is random, so the test checks that the unlock, the frame's slot and the saved choice
  // all agree on it instead of expecting a certain item.
  const int picked = shop->selectedItemId();
  EXPECT_TRUE(shop->IsItemUnlocked(picked, 0));
  EXPECT_EQ(frame->parent(),
            shop->shopPages[0].itemsContainer->children()[static_cast<size_t>(picked)].get());
  EXPECT_EQ(gm->gameData->ChosenItem(), shop->GetNameByIds(picked, 0));

  Press("HUD/ShopScreen/ShopCanvas/Panel/CloseButton");
  EXPECT_FALSE(screen->IsOpen());
}

TEST_F(ShopSceneTest, AClickOnTheMenusShopButtonOpensTheShopInsteadOfStartingTheLevel) {
  Boot();
  Step(30);  // the menu icons slide in
  eng::GameObject* button = engine->scene().Find("HUD/MenuIcons/ShopButton");
  ASSERT_NE(button, nullptr);
  auto* rt = button->GetComponent<eng::RectTransform>();
  ASSERT_NE(rt, nullptr);
  // The centre is in the element's own space, and toScreen turns it into the screen position that
  // a pointer event carries.
  const eng::vec2 centre = eng::Apply(rt->toScreen(), rt->rect().center());
  // Down and up are sent in separate frames, as a real click would arrive.
  for (auto type : {eng::InputEvent::Type::PointerDown, eng::InputEvent::Type::PointerUp}) {
    eng::InputEvent e;
    e.type = type;
    e.position = centre;
    engine->input().Queue(e);
    Step();
  }
  auto* screen = engine->scene().Find("HUD/ShopScreen")->GetComponent<ZolvoSauce::ShopScreen>();
  EXPECT_TRUE(screen->IsOpen()) << "at " << centre.x << "," << centre.y;
  EXPECT_FALSE(gm->gameStarted);
}

TEST_F(ShopSceneTest, TheRewardScreenTurnsTheOfferedPenOnAStand) {
  // As a local object this is destroyed when the test body ends, before TearDown takes the
  // interface and the engine apart.
  eng::AnimSystem anim(*engine);
  Boot();
  gm->gameData->RewardUnlocked(4);
  eng::GameObject* screen = gm->uIControll->rewardItemsCanvas.get();
  ASSERT_NE(screen, nullptr);
  // The flag and the unlocked reward are set before the screen is activated, so it comes up with
  // pen 4 on offer.
  gm->uIControll->falsePipaTruePan = false;
  screen->SetActive(true);
  Step(2);
  eng::GameObject* pen = screen->FindChild("Card/PenModel");
  ASSERT_TRUE(pen && pen->activeInHierarchy());
  auto* picture = pen->GetComponent<eng::RawImage>();
  auto* cam = pen->GetComponentInChildren<eng::Camera>();
  ASSERT_TRUE(picture && cam);
  EXPECT_TRUE(picture->texture && cam->targetTexture == picture->texture)
      << "the stand camera draws the picture";
  auto* selector = pen->GetComponentInChildren<PipicaModelSelector>();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(Shown(*selector->gameObject(), 2), std::vector<std::string>{"Pen04"});
  eng::GameObject* turntable = pen->FindChild("Stand/Turntable");
  ASSERT_NE(turntable, nullptr);
  const glm::quat before = turntable->transform().localRotation();
  Step(30);
  // The dot product of two unit rotations is the cosine of half the angle between them, so below
  // 0.9999 means a turn of more than about 1.6 degrees. The absolute value is needed because a
  // quaternion and its negative are the same rotation.
  EXPECT_LT(std::abs(glm::dot(before, turntable->transform().localRotation())), 0.9999f) << "it turns";
}

}  // namespace
