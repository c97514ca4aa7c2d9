#pragma once
// A butter piece on the pan: it melts away over 20 s, lies flat on whatever
// is below it, and goes once it has melted or the screen is touched.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class ButterSlide : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> theButter;

  void OnEnable() override;
  void Update() override;

  static void Register(eng::TypeRegistry& r);

 private:
  bool started_ = false;
};
