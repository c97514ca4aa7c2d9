// The shipped colour-pick screen and level list: the screen the variants
// switch on, a fruit picture for every palette colour, and drawings whose
// lines are palette colours with three others beside each.
#include <algorithm>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "phases/ColorPickHandler.h"
#include "phases/ColorPickerSPlines.h"
#include "phases/FruitColorMatcher.h"
#include "phases/PickColorForPancake.h"
#include "platform/core/Scene.h"
#include "services/ABTestManager.h"

namespace {

// Checks the shipped scene and level data instead of objects built by hand. Each test gives
// consent, loads the game scene, and only then reaches through the singletons for the screen or
// the level data. Both measure what they find against the loaded data's PancakeMaterials, so that
// list is the reference for fruit entries and line colours alike.
class ColorPickSceneTest : public game_test::SceneFixture {};

TEST_F(ColorPickSceneTest, TheScreenHasThreeButtonsAndAFruitForEveryColour) {
  Consented();
  LoadGameScene();
  ABTestManager* ab = ABTestManager::_Ins();
  ASSERT_NE(ab, nullptr);
  eng::GameObject* screen = ab->canvas_ColorPickAB.get();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->activeSelf());  // variant 0 plays without it
  auto* pick = screen->GetComponent<PickColorForPancake>();
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(ab->pickColorScript.get(), pick);
  // In screen order, left to right.
  float x = -1e9f;
  for (auto& b : pick->img_colorPickers) {
    ASSERT_NE(b.get(), nullptr);
    EXPECT_EQ(b->pickColorForPancake.get(), pick);
    // Strictly greater, so two buttons at the same x fail; the very low starting x lets the first
    // one pass.
    EXPECT_GT(b->transform().localPosition().x, x);
    x = b->transform().localPosition().x;
  }
  auto* fruit = screen->GetComponent<FruitColorMatcher>();
  ASSERT_NE(fruit, nullptr);
  EXPECT_EQ(fruit->sprites.size(), 3u);
  const GameDataClass* data = GameManager::_Ins()->gameData.get();
  for (const auto& m : data->PancakeMaterials) {
    // Entries are matched by material pointer, so a different material with equal colour values
    // does not count.
    auto it = std::find_if(fruit->matchMaterials.begin(), fruit->matchMaterials.end(),
                           [&](const FruitColorIcons& f) { return f.materialTomatch == m; });
    ASSERT_NE(it, fruit->matchMaterials.end()) << m->name;
    EXPECT_FALSE(it->matchingSprites.empty()) << m->name;
    for (const auto& s : it->matchingSprites) EXPECT_NE(s, nullptr) << m->name;
  }
}

TEST_F(ColorPickSceneTest, EveryColourPickLineIsAPaletteColourWithThreeOthersBesideIt) {
  Consented();
  LoadGameScene();
  const GameDataClass* data = GameManager::_Ins()->gameData.get();
  const auto& palette = data->PancakeMaterials;
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(data->SplinePancakeItemsColorPickAB_Test.empty());
  for (const PancakeItem& item : data->SplinePancakeItemsColorPickAB_Test) {
    // The built drawing is owned here, so its paths and their components are used only within this
    // iteration.
    std::unique_ptr<eng::GameObject> drawing = item.splinePancake.get()->Build();
    for (const auto& path : drawing->GetComponent<GetPathsFromTemplate>()->GetPaths()) {
      const auto& own = path->GetComponent<ColorPickerSPlines>()->splineMat;
      ASSERT_NE(own, nullptr) << item.Name;
      EXPECT_NE(std::find(palette.begin(), palette.end(), own), palette.end())
          << item.Name << " " << own->name;
      // This counts entries, not distinct colours: a palette of five that lists the line's own
      // colour twice just reaches 3.
      EXPECT_GE(std::count_if(palette.begin(), palette.end(), [&](const auto& m) { return m != own; }), 3)
          << item.Name;
    }
  }
}

}  // namespace
