/*
 * Clears the pictures of all buttons, then finds each button's palette material in matchMaterials
 * and shows a random sprite from the matching entry.
 */
#include "phases/FruitColorMatcher.h"

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

void FruitColorMatcher::SetMatchingFruit(const std::vector<int>& newColors) {
  // Cleared up front, so a button that is skipped below cannot keep the fruit of an earlier call.
  for (auto& s : sprites)
    if (eng::Image* img = s.get()) img->sprite = nullptr;
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (!data) return;
  const auto& palette = data->PancakeMaterials;
  for (size_t j = 0; j < newColors.size() && j < sprites.size(); ++j) {
    eng::Image* img = sprites[j].get();
    const int c = newColors[j];
    // A code of -1 marks a button without a colour, so it ends here with no picture.
    if (!img || c < 0 || static_cast<size_t>(c) >= palette.size()) continue;
    for (const FruitColorIcons& icons : matchMaterials) {
      // Compares pointers, not colours: an entry matches only if it shares the palette's own
      // material object.
      if (icons.materialTomatch != palette[static_cast<size_t>(c)]) continue;
      if (!icons.matchingSprites.empty()) {
        const int n = static_cast<int>(icons.matchingSprites.size());
        img->sprite = icons.matchingSprites[static_cast<size_t>(engine().random().Range(0, n))];
      }
      break;  // the first match decides, even when it has no picture
    }
  }
}

void FruitColorIcons::Register(eng::TypeRegistry& r) {
  r.Record<FruitColorIcons>("FruitColorIcons")
      .field("materialTomatch", &FruitColorIcons::materialTomatch)
      .field("matchingSprites", &FruitColorIcons::matchingSprites);
}

void FruitColorMatcher::Register(eng::TypeRegistry& r) {
  r.Component<FruitColorMatcher>("FruitColorMatcher")
      .field("sprites", &FruitColorMatcher::sprites)
      .field("matchMaterials", &FruitColorMatcher::matchMaterials);
}
