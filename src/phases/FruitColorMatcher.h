#pragma once
// A fruit picture on each colour button that matches the button's colour,
// so the colours can be told apart without reading them.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace eng {
class Image;
}

struct FruitColorIcons {
  std::shared_ptr<eng::Material> materialTomatch;
  std::vector<std::shared_ptr<eng::Sprite>> matchingSprites;

  static void Register(eng::TypeRegistry& r);
};

class FruitColorMatcher : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::Image>> sprites;  // one per button, in button order
  std::vector<FruitColorIcons> matchMaterials;

  // `newColors` are palette indexes, one per button; anything else shows no fruit.
  void SetMatchingFruit(const std::vector<int>& newColors);

  static void Register(eng::TypeRegistry& r);
};
