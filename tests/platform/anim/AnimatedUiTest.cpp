// An animator moving an interface element: clips drive the anchored position.
#include <gtest/gtest.h>

#include "platform/anim/AnimSystem.h"
#include "platform/ui/UiFixture.h"

namespace eng::test {

class AnimatedUiTest : public UiFixture {
 protected:
  AnimatedUiTest() { RegisterPlatformTypes(); }
  AnimSystem anim{engine};
};

TEST_F(AnimatedUiTest, MenuIconsSlideAway) {
  GameObject* hud = MakeCanvas("HUD");
  GameObject* icons = MakeRect("MenuIcons", hud, {0, 0}, {400, 200}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  Image* shop = MakeImage("Shop", icons, {0, 0}, {200, 200});
  AnimationClip hide;
  hide.name = "menuIconsHide";
  hide.curves = {{"", AnimProperty::PositionY, Curve::Linear(0, 0, 0.5f, 300)}};
  AnimatorState idle;
  idle.name = "menuIconsAppear";
  AnimatorState st;
  st.name = "menuIconsHide";
  st.clip = hide;
  AnimatorLayer layer;
  layer.states = {idle, st};
  Animator* a = icons->AddComponent<Animator>();
  a->controller.layers = {layer};
  Frame();
  EXPECT_EQ(ui.Raycast(Px({0, 860})), shop);

  a->Play("menuIconsHide");
  for (int i = 0; i < 40; ++i) {
    a->Play("menuIconsHide");  // asked again every frame, as the HUD does: it runs on
    Frame();
  }
  EXPECT_FLOAT_EQ(icons->GetComponent<RectTransform>()->anchoredPosition().y, 300);
  EXPECT_EQ(ui.Raycast(Px({0, 860})), nullptr);  // moved off the top of the screen
}

}  // namespace eng::test
