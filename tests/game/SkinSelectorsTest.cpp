// The pen and pan models shown for the chosen skins and for the next reward.
#include "collections/SkinSelectors.h"

#include "GameFixture.h"
#include "collections/Shop.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Scene.h"

namespace {

// Builds a tree of inactive models, puts a selector on its root and checks which models the
// selector switches on. The shop never becomes active here; the tests raise its selection event
// themselves to play its part.
class SkinSelectorsTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto data = std::make_unique<eng::GameObject>("GameData");
    gameData = data->AddComponent<GameDataClass>();
    engine->scene().Add(std::move(data));
    auto s = std::make_unique<eng::GameObject>("Shop");
    s->SetActive(false);
    shop = engine->scene().Add(std::move(s))->AddComponent<ZolvoSauce::Shop>();
    auto g = std::make_unique<eng::GameObject>("GameManager");
    g->SetActive(false);
    gm = g->AddComponent<GameManager>();
    // The references are set before _Ins publishes the manager, and so before a test creates and
    // starts a selector.
    gm->gameData = gameData;
    gm->shopRef = shop;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);
  }
  void TearDown() override {
    // The static instance must be cleared while the fixture is taken down, or the next test would
    // begin with a stale manager.
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  // `groups` groups of `models` inactive models each.
  template <class T>
  T* Selector(int groups, int models) {
    auto root = std::make_unique<eng::GameObject>("Models");
    // The root is inactive while the tree and the component are added. The tests can then set
    // saved choices and iAmModel first and wake the selector with Start.
    root->SetActive(false);
    eng::GameObject* r = engine->scene().Add(std::move(root));
    for (int g = 0; g < groups; ++g) {
      eng::GameObject* parent = r;
      // Pens need two levels, group and model. With models at 0 the inactive pans hang directly
      // under the root, which is the shape the pan tests use.
      if (models > 0) {
        parent = r->AddChild(std::make_unique<eng::GameObject>("Group" + std::to_string(g)));
        for (int m = 0; m < models; ++m)
          parent->AddChild(std::make_unique<eng::GameObject>("Model" + std::to_string(m)))->SetActive(false);
      } else {
        parent->AddChild(std::make_unique<eng::GameObject>("Pan" + std::to_string(g)))->SetActive(false);
      }
    }
    T* s = r->AddComponent<T>();
    root_ = r;
    return s;
  }
  // Which children (or group/model pairs) are shown.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (auto& c : root_->children()) {
      // A child without children is a pan and is listed by its own name. A group is always active
      // itself, so it is skipped here and reported through its models as "Group0/Model1".
      if (c->activeSelf() && c->children().empty()) out.push_back(c->name);
      for (auto& m : c->children())
        if (m->activeSelf()) out.push_back(c->name + "/" + m->name);
    }
    return out;
  }
  // Activates the root and runs one frame before the tests look at the result.
  void Start() {
    root_->SetActive(true);
    Step();
  }

  GameDataClass* gameData = nullptr;
  ZolvoSauce::Shop* shop = nullptr;
  GameManager* gm = nullptr;
  eng::GameObject* root_ = nullptr;
};

TEST_F(SkinSelectorsTest, APenBeyondGroupZerosModelsShowsModelOneAndResetsTheReward) {
  auto* pens = Selector<PipicaModelSelector>(1, 10);
  gameData->RewardUnlocked(5);
  // The first digit picks the group and the rest the model, so "012" asks for model 12 of group 0,
  // which has models 0 to 9.
  gameData->ChosenItem("012");
  Start();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Group0/Model1"});
  EXPECT_EQ(gameData->RewardUnlocked(), 0);
  // The fallback changes what is shown, not the remembered name.
  EXPECT_EQ(pens->currentPipica, "012");
}

TEST_F(SkinSelectorsTest, PensFollowTheShopAndTheChosenPen) {
  Selector<PipicaModelSelector>(2, 3);
  gameData->ChosenItem("01");
  Start();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Group0/Model1"});
  // As in the game: the game manager stores the shop's pen, then the selectors hear the shop.
  gameData->ChosenItem("12");
  shop->OnSelectedItemChanged.Invoke({{"12", 0, nullptr}, true});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Group1/Model2"});
  shop->OnSelectedItemChanged.Invoke({{"31", 0, nullptr}, true});  // a pan: ignored
  EXPECT_EQ(Shown(), std::vector<std::string>{"Group1/Model2"});
  // No shop event follows this time, so the selector has to react to the stored choice changing.
  gameData->ChosenItem("02");  // the chest room or the wheel set another pen
  EXPECT_EQ(Shown(), std::vector<std::string>{"Group0/Model2"});
}

TEST_F(SkinSelectorsTest, TheRewardModelShowsTheNextRewardPen) {
  auto* pens = Selector<PipicaModelSelector>(1, 4);
  // With iAmModel set, the selector takes its model from the reward counter: 3 gives Model3,
  // whatever pen is chosen.
  pens->iAmModel = true;
  gameData->RewardUnlocked(3);
  Start();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Group0/Model3"});
}

TEST_F(SkinSelectorsTest, PansShowTheChosenOneOrPanZero) {
  Selector<PanSelector>(3, 0);
  // Pan 7 does not exist among Pan0 to Pan2, so pan 0 is shown instead.
  gameData->ChosenPan("37");  // beyond the three pans
  Start();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Pan0"});
}

TEST_F(SkinSelectorsTest, APenSelectionLeavesThePanShown) {
  Selector<PanSelector>(3, 0);
  gameData->ChosenPan("32");
  Start();
  // "05" is a pen. The pan selector hears the same event and must leave Pan2 in place.
  shop->OnSelectedItemChanged.Invoke({{"05", 0, nullptr}, true});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Pan2"});
  gameData->ChosenPan("31");
  shop->OnSelectedItemChanged.Invoke({{"31", 0, nullptr}, true});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Pan1"});
}

TEST_F(SkinSelectorsTest, ThePanModelShowsThePanLevel) {
  auto* pans = Selector<PanSelector>(3, 0);
  // Here the pan level decides, not the chosen pan: level 2 shows Pan2.
  pans->iAmModel = true;
  gameData->PanLevel(2);
  Start();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Pan2"});
}

}  // namespace
