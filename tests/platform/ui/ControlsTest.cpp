// Bindings, toggles, drop-down lists and the paged scroll view.
#include <gtest/gtest.h>

#include "Probe.h"
#include "UiFixture.h"
#include "platform/render/Renderer.h"

namespace eng::test {

class ControlsTest : public UiFixture {
 protected:
  ControlsTest() { Probe::Register(); }

  UiBinding Bind(const std::string& method) {
    UiBinding b;
    b.target = target;
    b.method = method;
    return b;
  }

  GameObject* target = scene().CreateGameObject("Target");
  Probe* probe = target->AddComponent<Probe>();
};

TEST_F(ControlsTest, BindingsCallTheirMethodWithTheArgument) {
  GameObject* other = scene().CreateGameObject("Other");
  struct Case {
    const char* method;
    BindingArg arg;
    std::string call;
  };
  const Case cases[] = {{"Hit", BindingArg::None, "Hit"},
                        {"TakeBool", BindingArg::Bool, "TakeBool:true"},
                        {"TakeInt", BindingArg::Int, "TakeInt:7"},
                        {"TakeFloat", BindingArg::Float, "TakeFloat:2.50"},
                        {"TakeString", BindingArg::String, "TakeString:hello"},
                        {"TakeObject", BindingArg::Object, "TakeObject:Other"}};
  for (const Case& c : cases) {
    UiBinding b = Bind(c.method);
    b.argument = c.arg;
    b.boolValue = true;
    b.intValue = 7;
    b.floatValue = 2.5f;
    b.stringValue = "hello";
    b.objectValue = other;
    probe->calls.clear();
    EXPECT_EQ(b.Invoke(), 1) << c.method;
    EXPECT_EQ(probe->calls, std::vector<std::string>{c.call}) << c.method;
  }
  EXPECT_EQ(probe->lastObject, other);
}

TEST_F(ControlsTest, BindingsReachEveryComponentOrOnlyTheNamedOne) {
  Probe* second = target->AddComponent<Probe>();
  UiBinding b = Bind("Hit");
  EXPECT_EQ(b.Invoke(), 2);
  EXPECT_EQ(second->calls.size(), 1u);
  b.component = "TestProbe";
  EXPECT_EQ(b.Invoke(), 1);
  EXPECT_EQ(probe->calls.size(), 2u);
  EXPECT_EQ(second->calls.size(), 1u);
}

TEST_F(ControlsTest, BrokenBindingsLogAndDestroyedTargetsDoNothing) {
  LogCapture errors(LogLevel::Error);
  EXPECT_EQ(Bind("NoSuchMethod").Invoke(), 0);
  UiBinding wrongType = Bind("Hit");
  wrongType.component = "Button";
  EXPECT_EQ(wrongType.Invoke(), 0);
  UiBinding unknownType = Bind("Hit");
  unknownType.component = "NoSuchType";
  EXPECT_EQ(unknownType.Invoke(), 0);
  ASSERT_EQ(errors.lines.size(), 3u);
  EXPECT_NE(errors.lines[0].find("Target has no method NoSuchMethod"), std::string::npos) << errors.lines[0];

  UiBinding gone = Bind("Hit");
  scene().Destroy(target);
  Frame();
  EXPECT_EQ(gone.Invoke(), 0);
  EXPECT_EQ(errors.lines.size(), 3u);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndReportsItsValue) {
  GameObject* canvas = MakeCanvas("Settings");
  Image* box = MakeImage("Haptics", canvas, {0, 0}, {100, 100});
  Image* check = MakeImage("Check", box->gameObject(), {0, 0}, {80, 80});
  check->raycastTarget = false;
  Toggle* t = box->gameObject()->AddComponent<Toggle>();
  t->graphic = check;
  t->onValueChanged.push_back(Bind("TakeBool"));
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->enabled());
  Tap(Px({0, 0}));
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(check->enabled());
  PressPath("Settings/Haptics");
  EXPECT_TRUE(t->isOn());
  t->isOn(true);  // no change, no call
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeBool:false", "TakeBool:true"}));
}

TEST_F(ControlsTest, DropdownValueChangesCallTheBindingWithTheIndex) {
  GameObject* canvas = MakeCanvas("Settings");
  Image* field = MakeImage("Language", canvas, {0, 300}, {500, 100});
  GameObject* caption = MakeRect("Caption", field->gameObject(), {0, 0}, {500, 100});
  Text* text = caption->AddComponent<Text>();
  Dropdown* d = field->gameObject()->AddComponent<Dropdown>();
  d->options = {"English", "Русский", "中文", "Türkçe"};
  d->captionText = text;
  d->onValueChanged.push_back(Bind("TakeInt"));
  Frame();
  EXPECT_EQ(text->text, "English");

  d->value(2);
  d->value(2);   // same value: no call
  d->value(99);  // clamped to the last option
  d->SetValueWithoutNotify(0);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeInt:2", "TakeInt:3"}));
  EXPECT_EQ(text->text, "English");

  // Opening the list by a tap, choosing an item by path.
  probe->calls.clear();
  Tap(Px({0, 300}));
  ASSERT_TRUE(d->IsExpanded());
  ASSERT_NE(scene().Find("Dropdown List/Panel/Item 1"), nullptr);
  PressPath("Dropdown List/Panel/Item 1");
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(text->text, "Русский");
  // Item 2 sits one item height below item 1, under the caption.
  Tap(Px({0, 300}));
  ASSERT_TRUE(d->IsExpanded());
  Frame();
  Tap(Px({0, 300 - 50 - 90 * 2 - 45}));
  EXPECT_EQ(d->value(), 2);
  // A tap beside the list closes it without a change.
  Tap(Px({0, 300}));
  Frame();
  Tap(Px({0, -800}));
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeInt:1", "TakeInt:2"}));
}

class ScrollTest : public ControlsTest {
 protected:
  ScrollTest() {
    GameObject* canvas = MakeCanvas("Shop");
    Image* view = MakeImage("Pages", canvas, {0, 0}, {1000, 800}, Color(1, 1, 1, 0.1f));
    GameObject* content = MakeRect("Content", view->gameObject(), {0, 0}, {0, 0});
    for (int i = 0; i < 3; ++i) {
      Button* b = MakeImage("Page" + std::to_string(i), content, {0, 0}, {0, 0})
                      ->gameObject()
                      ->AddComponent<Button>();
      UiBinding bind = Bind("TakeString");
      bind.argument = BindingArg::String;
      bind.stringValue = "page" + std::to_string(i);
      b->onClick.push_back(bind);
    }
    scroll = view->gameObject()->AddComponent<PagedScrollView>();
    scroll->content = content;
    scroll->onPageChanged.push_back(Bind("TakeInt"));
    Frame();
  }
  // A swipe of `dx` canvas units over a few frames.
  void Swipe(float dx) {
    PointerDown(Px({200, 0}));
    for (int i = 1; i <= 4; ++i) PointerMove(Px({200 + dx * static_cast<float>(i) / 4, 0}));
    PointerUp(Px({200 + dx, 0}));
  }
  void Settle() {
    for (int i = 0; i < 120; ++i) Frame();
  }
  PagedScrollView* scroll = nullptr;
};

TEST_F(ScrollTest, SwipesChangePagesAndSnap) {
  EXPECT_EQ(scroll->PageCount(), 3);
  EXPECT_EQ(scroll->CurrentPage(), 0);
  Swipe(-400);  // finger to the left: the next page
  EXPECT_EQ(scroll->CurrentPage(), 1);
  Settle();
  EXPECT_FLOAT_EQ(scroll->scrollPosition(), 1000);
  Swipe(-100);  // short, but a quick flick: it counts from 5 % of a page
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 2);
  Swipe(-400);  // already at the last page
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 2);
  EXPECT_FLOAT_EQ(scroll->scrollPosition(), 2000);
  Swipe(300);
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 1);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeInt:1", "TakeInt:2", "TakeInt:1"}));
}

TEST_F(ScrollTest, SwipingCanBeSwitchedOffAndASwipeIsNotAClick) {
  scroll->SetSwipeEnabled(false);
  Swipe(-400);
  Settle();
  EXPECT_EQ(scroll->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
  EXPECT_TRUE(probe->calls.empty());  // neither a page change nor a click
  scroll->SetSwipeEnabled(true);
  Tap(Px({200, 0}));
  EXPECT_EQ(probe->calls, std::vector<std::string>{"TakeString:page0"});
  // Code moves pages even while swiping is off, clamped to the pages there are.
  scroll->SetSwipeEnabled(false);
  scroll->GoToScreen(7);
  EXPECT_EQ(scroll->CurrentPage(), 2);
  Settle();
  Tap(Px({200, 0}));
  EXPECT_EQ(probe->calls.back(), "TakeString:page2");
  // Pages outside the view are clipped away: nothing but page 2 is under the pointer.
  EXPECT_EQ(ui.Raycast(Px({200, 0}))->gameObject()->name, "Page2");
}

// Headless play without pictures gathers the hits when asked, with the same
// clip to the view: a page beside it catches nothing.
TEST_F(ScrollTest, PagesOutsideTheViewCatchNothingWhenNothingIsDrawn) {
  NullRenderer none(engine);
  Frame();
  ASSERT_NE(ui.Raycast(Px({200, 0})), nullptr);
  EXPECT_EQ(ui.Raycast(Px({200, 0}))->gameObject()->name, "Page0");
  EXPECT_EQ(ui.Raycast(Px({520, 0})), nullptr);  // page 1's place, outside the view
  scroll->GoToScreen(1);
  Settle();
  ASSERT_NE(ui.Raycast(Px({200, 0})), nullptr);
  EXPECT_EQ(ui.Raycast(Px({200, 0}))->gameObject()->name, "Page1");
}

}  // namespace eng::test
