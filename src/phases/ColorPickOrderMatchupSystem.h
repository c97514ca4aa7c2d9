#pragma once
// After the flip, the colour-pick screen shows the order picture beside the
// pancake, for comparison.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class TheWorld;
namespace eng {
class RawImage;
}

class ColorPickOrderMatchupSystem : public eng::Behaviour {
 public:
  eng::Ref<eng::Animator> anim_OrderImagerAnimator;  // disabled until used
  eng::Ref<eng::RawImage> rwimg_orderImage;
  eng::Ref<TheWorld> theWoldScript;

  void Start() override;
  void GetTheOrderPaperAndMatchup();

  static void Register(eng::TypeRegistry& r);
};
