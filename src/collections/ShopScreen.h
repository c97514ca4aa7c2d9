#pragma once
// The shop's screen: opened from the main menu's shop button, closed by its
// own button. Opening refreshes the star balance shown on it.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace ZolvoSauce {

class ShopScreen : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> shopCanvas;

  void OpenShop();
  void CloseShop();
  bool IsOpen() const;

  static void Register(eng::TypeRegistry& r);
};

}  // namespace ZolvoSauce
