// Colour-pick mode: the colour groups, the buttons at each line, the picks
// and their codes, the fruit pictures, the dispenser's burst and drop, and
// the order picture after the flip.
#include <algorithm>
#include <set>

#include "PaintingFixture.h"
#include "phases/ColorPickExplosionPipa.h"
#include "phases/ColorPickHandler.h"
#include "phases/ColorPickOrderMatchupSystem.h"
#include "phases/FruitColorMatcher.h"
#include "phases/PickColorForPancake.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

using game_test::GameContent;
using game_test::Line;
using game_test::LinesDrawing;

namespace {

const char* const kPalette[] = {"Batter", "Cocoa",     "Caramel", "Strawberry", "Orange",
                                "Lemon",  "Mint",      "Leaf",    "Blueberry",  "Sky",
                                "Grape",  "Bubblegum", "Cream",   "Licorice"};

std::shared_ptr<eng::Material> Mat(const std::string& name) {
  return GameContent().GetAsset<eng::Material>(name);
}

class ColorPickTest : public game_test::PaintingFixture {
 protected:
  // A level in colour-pick mode with the colour-pick screen beside it.
  void BuildPick(std::vector<Line> lines, std::vector<std::string> palette = {}) {
    Build(LinesDrawing(std::move(lines)));
    if (palette.empty()) palette.assign(std::begin(kPalette), std::end(kPalette));
    for (const std::string& name : palette) data->PancakeMaterials.push_back(Mat(name));
    gm->pickPancakeColors_AB = true;
    auto screen = std::make_unique<eng::GameObject>("Pick");
    pick = screen->AddComponent<PickColorForPancake>();
    fruit = screen->AddComponent<FruitColorMatcher>();
    for (int i = 0; i < 3; ++i) {
      auto b = std::make_unique<eng::GameObject>("Button" + std::to_string(i));
      b->AddComponent<eng::Image>();
      auto* h = b->AddComponent<ColorPickHandler>();
      h->pickColorForPancake = pick;
      eng::GameObject* picture = b->AddChild(std::make_unique<eng::GameObject>("Fruit"));
      fruit->sprites.emplace_back(picture->AddComponent<eng::Image>());
      pick->img_colorPickers[static_cast<size_t>(i)] = h;
      screen->AddChild(std::move(b))->SetActive(false);
    }
    engine->scene().Add(std::move(screen));
    pick->OnColorDisplayHandler.Add(this, [this] { ++explosions; });
    bottle = gm->currentWorld->FindChild("RiderRig/Pipica/Dispenser/Bottle");
    Step(31);  // the groups are built half a second after start
  }
  void TearDown() override {
    if (pick) pick->OnColorDisplayHandler.Remove(this);
    game_test::PaintingFixture::TearDown();
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (auto& b : pick->img_colorPickers) out.push_back(b->gameObject()->activeSelf());
    return out;
  }
  int Bursts() const {
    int n = 0;
    for (auto& root : engine->scene().roots()) n += root->name == "PipaExplosion(Clone)";
    return n;
  }
  int Code(int button) const { return pick->img_colorPickers[static_cast<size_t>(button)]->myIndexMat; }
  eng::Color Look(int button) const {
    return pick->img_colorPickers[static_cast<size_t>(button)]->GetComponent<eng::Image>()->color;
  }
  std::shared_ptr<eng::Material> LineMat(int line) const {
    return rider->splinePaths[static_cast<size_t>(line)]->GetComponent<ColorPickerSPlines>()->splineMat;
  }
  // Taps a button as the interface would, by its path.
  void Tap(int button) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::Press;
    e.path = "Pick/Button" + std::to_string(button);
    engine->input().Queue(e);
    Step();
  }
  // Paints the current line to its end and waits out the glide onto the next.
  void PaintLine() {
    const int line = rider->splineCounter;
    for (int f = 0; f < 600 && rider->splineCounter == line && gm->GamePhase() == 0; ++f) {
      if (!engine->input().GetPointer()) Press();
      Step();
    }
    Release();
    for (int f = 0; f < 600 && rider->changeLanes; ++f) Step();
    Step();
  }

  PickColorForPancake* pick = nullptr;
  FruitColorMatcher* fruit = nullptr;
  eng::GameObject* bottle = nullptr;
  int explosions = 0;
};

TEST_F(ColorPickTest, ADrawingInColoursABACOffersItsGroupsLineByLine) {
  BuildPick(
      {{3, false, "Strawberry"}, {3, false, "Mint"}, {3, false, "Strawberry"}, {3, false, "Blueberry"}});
  EXPECT_EQ(pick->L_splinePairs, (std::vector<std::vector<int>>{{0, 2}, {1}, {3}}));
  const float restHeight = bottle->transform().localPosition().y;

  // Line 0: three buttons, the first in the design colour; no burst.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Code(0), PickColorForPancake::kKeepDesign);
  EXPECT_EQ(Look(0), Mat("Strawberry")->color);
  EXPECT_EQ(explosions, 0);
  EXPECT_FALSE(gm->gameStarted);  // the first pick starts the level
  const int chosen = Code(1);
  EXPECT_EQ(Look(1), data->PancakeMaterials[static_cast<size_t>(chosen)]->color);
  Tap(1);
  EXPECT_TRUE(gm->gameStarted);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(pick->chosenColor, chosen);
  EXPECT_EQ(LineMat(0), data->PancakeMaterials[static_cast<size_t>(chosen)]);
  EXPECT_EQ(LineMat(2), LineMat(0));  // the whole group takes the pick
  EXPECT_EQ(pick->int_currentBatch, 1);
  // The pick flashes the dispenser, which then shows the picked colour.
  Step(60);
  const eng::Color cap = bottle->FindChild("Cap")->GetComponent<eng::MeshRenderer>()->sharedMaterial()->color;
  EXPECT_LT(glm::length(cap.ToVec4() - LineMat(0)->color.ToVec4()), 0.01f);
  PaintLine();

  // Line 1: three buttons and a burst; the dispenser is thrown up and drops back.
  ASSERT_EQ(rider->splineCounter, 1);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Look(0), Mat("Mint")->color);
  EXPECT_EQ(explosions, 1);
  EXPECT_EQ(Bursts(), 1);
  // The rider waits for the pick, however long the finger is held.
  Press();
  Step(20);
  EXPECT_EQ(rider->distanceTravelled, 0);
  Release();
  Step();
  Tap(0);  // the design colour: nothing changes, but the group is done
  EXPECT_EQ(LineMat(1), Mat("Mint"));
  EXPECT_EQ(pick->int_currentBatch, 2);
  Step(90);
  EXPECT_FLOAT_EQ(bottle->transform().localPosition().y, restHeight);
  PaintLine();

  // Line 2: the go-on button alone, in the colour picked at line 0.
  ASSERT_EQ(rider->splineCounter, 2);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Code(1), PickColorForPancake::kGoOn);
  EXPECT_EQ(Look(1), data->PancakeMaterials[static_cast<size_t>(chosen)]->color);
  EXPECT_EQ(explosions, 1);
  Tap(1);
  EXPECT_EQ(pick->int_currentBatch, 2);
  PaintLine();

  // Line 3, the last: shown twice (the last-line event and the glide), so it bursts twice.
  ASSERT_EQ(rider->splineCounter, 3);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Look(0), Mat("Blueberry")->color);
  EXPECT_EQ(explosions, 3);
  EXPECT_EQ(Bursts(), 3);
  EXPECT_EQ(pick->int_explodeCounterStart, 4);
  const int last = Code(2);
  Tap(2);
  // The pick goes to the last group, not to the one whose design colour was kept.
  EXPECT_EQ(LineMat(3), data->PancakeMaterials[static_cast<size_t>(last)]);
  EXPECT_EQ(LineMat(1), Mat("Mint"));
  Step(90);
  // Two bursts in a row still land the dispenser where it stood.
  EXPECT_FLOAT_EQ(bottle->transform().localPosition().y, restHeight);
  PaintLine();
  EXPECT_EQ(gm->GamePhase(), 1);
}

TEST_F(ColorPickTest, TheOfferedColoursAreDistinctAndNeverTheLinesOwn) {
  struct Row {
    std::vector<std::string> palette;
    size_t offered;  // buttons besides the design colour's
  };
  const Row rows[] = {
      {{}, 2},
      // The own colour twice in the list: neither entry is offered.
      {{"Strawberry", "Mint", "Strawberry", "Lemon", "Sky"}, 2},
      // Too few other colours: fewer buttons, and no endless drawing.
      {{"Strawberry", "Mint", "Strawberry"}, 1},
      {{"Strawberry", "Mint", "Lemon"}, 2},
      {{"Strawberry"}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.palette.size());
    engine->scene().Unload();
    data = nullptr;
    BuildPick({{3, false, "Strawberry"}, {3, false, "Mint"}}, r.palette);
    const auto& palette = data->PancakeMaterials;
    for (int draw = 0; draw < 50; ++draw) {
      pick->DisplayNewBatchOfColors();
      std::set<int> seen;
      for (int b = 1; b <= 2; ++b) {
        if (!Shown()[static_cast<size_t>(b)]) continue;
        const int c = Code(b);
        ASSERT_GE(c, 0);
        ASSERT_LT(static_cast<size_t>(c), palette.size());
        EXPECT_NE(palette[static_cast<size_t>(c)], Mat("Strawberry"));
        EXPECT_TRUE(seen.insert(c).second) << "offered twice: " << c;
      }
      EXPECT_EQ(seen.size(), r.offered);
    }
  }
}

TEST_F(ColorPickTest, OutsideColourPickModeNothingIsOffered) {
  Build(LinesDrawing({{3, false, "Strawberry"}, {3, false, "Mint"}}));
  auto screen = std::make_unique<eng::GameObject>("Pick");
  pick = screen->AddComponent<PickColorForPancake>();
  engine->scene().Add(std::move(screen));
  Start();
  Step(40);
  EXPECT_TRUE(pick->L_splinePairs.empty());
  Press();
  Step(20);
  EXPECT_GT(rider->distanceTravelled, 0);  // the rider paints without a pick
}

TEST_F(ColorPickTest, TheFlipShowsTheWorldsOrderPicture) {
  Build(LinesDrawing({{3}}));
  auto screen = std::make_unique<eng::GameObject>("Order");
  auto* order = screen->AddComponent<ColorPickOrderMatchupSystem>();
  auto* animator = screen->AddComponent<eng::Animator>();
  animator->enabled(false);
  auto* picture = screen->AddComponent<eng::RawImage>();
  order->anim_OrderImagerAnimator = animator;
  order->rwimg_orderImage = picture;
  engine->scene().Add(std::move(screen));
  auto* world = gm->GetCurrentWorld()->GetComponent<TheWorld>();
  world->activeTexture = std::make_shared<eng::Texture>(4, 4);
  Step();
  EXPECT_FALSE(animator->enabled());
  GameManager::OnPancakeFlippedHandler.Invoke();
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(picture->texture, world->activeTexture);
}

class FruitTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto root = std::make_unique<eng::GameObject>("Managers");
    data = root->AddComponent<GameDataClass>();
    auto* gm = root->AddComponent<GameManager>();
    gm->gameData = data;
    for (const char* name : {"Strawberry", "Mint", "Lemon"}) data->PancakeMaterials.push_back(Mat(name));
    fruit = root->AddComponent<FruitColorMatcher>();
    for (int i = 0; i < 3; ++i) {
      eng::GameObject* g = root->AddChild(std::make_unique<eng::GameObject>("Fruit" + std::to_string(i)));
      images.push_back(g->AddComponent<eng::Image>());
      fruit->sprites.emplace_back(images.back());
    }
    engine->scene().Add(std::move(root));
  }
  std::shared_ptr<eng::Sprite> Sprite() { return std::make_shared<eng::Sprite>(); }
  GameDataClass* data = nullptr;
  FruitColorMatcher* fruit = nullptr;
  std::vector<eng::Image*> images;
};

TEST_F(FruitTest, EachButtonShowsAFruitOfItsColourOrNone) {
  const auto berry = Sprite(), cherry = Sprite(), other = Sprite(), old = Sprite();
  fruit->matchMaterials = {{Mat("Strawberry"), {berry, cherry}},
                           {Mat("Mint"), {}},
                           {Mat("Strawberry"), {other}}};  // only the first match counts
  struct Row {
    std::vector<int> colors;
    std::vector<std::set<eng::Sprite*>> allowed;  // empty: no picture
  };
  const Row rows[] = {
      {{0, 1, 2}, {{berry.get(), cherry.get()}, {}, {}}},  // Mint has no picture, Lemon no entry
      {{2, 0, 0}, {{}, {berry.get(), cherry.get()}, {berry.get(), cherry.get()}}},
      {{-1, 3, 1000}, {{}, {}, {}}},  // outside the palette
  };
  for (const Row& r : rows) {
    for (int draw = 0; draw < 20; ++draw) {
      for (eng::Image* img : images) img->sprite = old;
      fruit->SetMatchingFruit(r.colors);
      for (size_t j = 0; j < images.size(); ++j) {
        eng::Sprite* s = images[j]->sprite.get();
        if (r.allowed[j].empty())
          EXPECT_EQ(s, nullptr) << "image " << j;
        else
          EXPECT_TRUE(r.allowed[j].count(s)) << "image " << j;
      }
    }
  }
}

class DropTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto root = std::make_unique<eng::GameObject>("Dispenser");
    pipa = root->AddComponent<ColorPickExplosionPipa>();
    tool = root->AddChild(std::make_unique<eng::GameObject>("Bottle"));
    eng::GameObject* cap = tool->AddChild(std::make_unique<eng::GameObject>("Cap"));
    cap->AddComponent<eng::MeshFilter>();
    capRenderer = cap->AddComponent<eng::MeshRenderer>();
    top = tool->AddChild(std::make_unique<eng::GameObject>("Top"));
    pipa->paintingTool = tool;
    pipa->mshrnd_renderersToDisable = {capRenderer};
    pipa->pipaTopPartToDisable = top;
    engine->scene().Add(std::move(root));
  }
  float Y() const { return tool->transform().localPosition().y; }
  ColorPickExplosionPipa* pipa = nullptr;
  eng::GameObject *tool = nullptr, *top = nullptr;
  eng::MeshRenderer* capRenderer = nullptr;
};

TEST_F(DropTest, TheDropFromTheSkyEndsAtTheHeightItStartedFrom) {
  struct Row {
    float start;
    int secondBurstAfter;  // frames after the first; -1: none
    float lands;
  };
  const Row rows[] = {
      {0, -1, 0},         {1.45f, -1, 1.45f},
      {-0.5f, -1, 0},      // below the resting height: the fall still ends, at rest
      {1.45f, 6, 1.45f},   // a burst while the tool is up
      {1.45f, 20, 1.45f},  // a burst while it falls
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.start);
    tool->transform().localPosition({0.3f, r.start, -0.2f});
    pipa->ExplodePipa();
    EXPECT_FLOAT_EQ(Y(), ColorPickExplosionPipa::kDropFrom);
    EXPECT_FALSE(capRenderer->enabled());
    EXPECT_FALSE(top->activeSelf());
    float last = Y();
    for (int f = 0; f < 240; ++f) {
      if (f == r.secondBurstAfter) pipa->ExplodePipa();
      Step();
      if (r.secondBurstAfter < 0) {
        EXPECT_LE(Y(), last);
      }
      last = Y();
    }
    EXPECT_FLOAT_EQ(Y(), r.lands);
    EXPECT_FLOAT_EQ(tool->transform().localPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(tool->transform().localPosition().z, -0.2f);
    EXPECT_TRUE(capRenderer->enabled());
    EXPECT_TRUE(top->activeSelf());
  }
}

}  // namespace
