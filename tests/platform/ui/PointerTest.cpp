// Pointer routing: the topmost element that catches the pointer gets the
// events; presses by path act like taps.
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "UiFixture.h"
#include "platform/input/ScriptedInput.h"

namespace eng::test {

// Builds small canvases of buttons, sends pointer input at them and reads back what their bindings
// called. The bindings all lead to one probe on an object outside the canvases, so probe->calls is
// the shared record, in call order. Points in canvas units go through Px() to pixels of the 540 x
// 960 window. Helpers such as Tap() and PressPath() queue the input and run a frame, so
// expectations can follow directly.
class PointerTest : public UiFixture {
 protected:
  PointerTest() { Probe::Register(); }

  // A button whose click calls TakeString(its name) on the probe.
  Button* MakeButton(const std::string& name, GameObject* parent, vec2 pos, vec2 size) {
    Image* img = MakeImage(name, parent, pos, size);
    Button* b = img->gameObject()->AddComponent<Button>();
    UiBinding bind;
    bind.target = target;
    // The method is named by string, so it has to match a name given in Probe::Register().
    bind.method = "TakeString";
    bind.argument = BindingArg::String;
    bind.stringValue = name;
    b->onClick.push_back(bind);
    return b;
  }

  // The base constructor has already loaded scene 0 when these initialisers call scene(). Keep
  // target declared before probe, which is added to it.
  GameObject* target = scene().CreateGameObject("Target");
  Probe* probe = target->AddComponent<Probe>();
};

TEST_F(PointerTest, ClickGoesToTheTopmostCatchingElement) {
  struct Case {
    const char* name;
    std::function<void(Button& under, Button& over)> setup;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"the later sibling is on top", [](Button&, Button&) {}, {"TakeString:Over"}},
      {"a graphic that does not catch lets the pointer through",
       [](Button&, Button& over) { over.GetComponent<Image>()->raycastTarget = false; },
       {"TakeString:Under"}},
      {"a disabled graphic lets the pointer through",
       [](Button&, Button& over) { over.GetComponent<Image>()->enabled(false); },
       {"TakeString:Under"}},
      {"an inactive element is not there",
       [](Button&, Button& over) { over.gameObject()->SetActive(false); },
       {"TakeString:Under"}},
      {"a button that is not interactable blocks and does nothing",
       [](Button&, Button& over) { over.interactable = false; },
       {}},
      {"a disabled button leaves its graphic blocking with nothing to react",
       [](Button&, Button& over) { over.enabled(false); },
       {}},
      {"nothing happens when the lower button is off too",
       [](Button& under, Button& over) {
         over.GetComponent<Image>()->raycastTarget = false;
         under.interactable = false;
       },
       {}},
  };
  for (const Case& c : cases) {
    GameObject* canvas = MakeCanvas("Screen");
    Button* under = MakeButton("Under", canvas, {0, 0}, {400, 400});
    Button* over = MakeButton("Over", canvas, {100, 0}, {400, 400});
    c.setup(*under, *over);
    // The probe outlives each case's canvas, so calls from the previous case have to go first.
    probe->calls.clear();
    // Under spans x -200 to 200 and Over -100 to 300, so x = 50 hits both.
    Tap(Px({50, 0}));  // inside both
    EXPECT_EQ(probe->calls, c.calls) << c.name;
    // The raw pointer is still there for game code in the same frame.
    EXPECT_TRUE(engine.input().GetPointerDown()) << c.name;
    scene().Destroy(canvas);
    Frame();
  }
}

TEST_F(PointerTest, HigherCanvasWinsAndOutsideTapsMissEverything) {
  GameObject* front = MakeCanvas("Front", 10);
  GameObject* back = MakeCanvas("Back", 0);  // enabled later, drawn first
  MakeButton("FrontButton", front, {0, 0}, {200, 200});
  MakeButton("BackButton", back, {0, 0}, {600, 600});
  // FrontButton reaches 100 units from the centre and BackButton 300. The first tap is inside
  // both, the second only inside the back one and the third outside both, hence two calls.
  Tap(Px({0, 0}));
  Tap(Px({250, 0}));
  Tap(Px({500, 500}));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString:FrontButton", "TakeString:BackButton"}));
  EXPECT_FALSE(ui.pointerOverUi());
}

TEST_F(PointerTest, ClickNeedsDownAndUpOnTheSameElement) {
  GameObject* canvas = MakeCanvas("Screen");
  Button* a = MakeButton("A", canvas, {-300, 0}, {200, 200});
  MakeButton("B", canvas, {300, 0}, {200, 200});
  PointerDown(Px({-300, 0}));
  EXPECT_TRUE(a->pressed());
  EXPECT_EQ(a->CurrentTint(), a->pressedColor);
  // A covers x -400 to -200 and B 200 to 400, so the release lands on B and neither button may
  // click.
  PointerMove(Px({300, 0}));
  PointerUp(Px({300, 0}));
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_FALSE(a->pressed());
  // Down, a small wobble, up: still a click.
  PointerDown(Px({-300, 0}));
  PointerMove(Px({-290, 5}));
  PointerUp(Px({-290, 5}));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString:A"}));
}

TEST_F(PointerTest, PointerDownBindingOnAPanelByPixelsAndByPath) {
  GameObject* hud = MakeCanvas("HUD");
  GameObject* panel = MakeImage("TapToPlay", hud, {0, 0}, {0, 0})->gameObject();
  // Without this the panel would keep its zero size, and the point (100, -700) would miss it.
  panel->GetComponent<RectTransform>()->Stretch();
  panel->GetComponent<Image>()->color = Color::Clear();  // invisible, still catches
  auto* trigger = panel->AddComponent<EventTrigger>();
  UiBinding b;
  b.target = target;
  b.method = "Hit";
  trigger->onPointerDown.push_back(b);

  PointerDown(Px({100, -700}));
  EXPECT_EQ(probe->calls.size(), 1u);  // on the way down, not on release
  PointerUp(Px({100, -700}));
  EXPECT_EQ(probe->calls.size(), 1u);

  PressPath("HUD/TapToPlay");
  EXPECT_EQ(probe->calls.size(), 2u);
  EXPECT_FALSE(engine.input().GetPointer());  // a press by path leaves the raw pointer alone

  // Created only now, so it counts just the two presses that find no active target; any other
  // warning in those frames would also break the count.
  LogCapture warnings(LogLevel::Warning);
  panel->SetActive(false);
  PressPath("HUD/TapToPlay");
  PressPath("HUD/Nowhere");
  EXPECT_EQ(probe->calls.size(), 2u);
  EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(PointerTest, PressByPathClicksButtonsButNotDisabledOnes) {
  GameObject* menu = MakeCanvas("Menu");
  Button* play = MakeButton("Play", menu, {0, 0}, {300, 100});
  GameObject* label = MakeRect("Label", play->gameObject(), {0, 0}, {300, 100});
  label->AddComponent<Text>()->text = "Play";
  PressPath("Menu/Play/Label");  // a child reaches the button above it
  play->interactable = false;
  PressPath("Menu/Play");
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString:Play"}));
}

}  // namespace eng::test

namespace eng::test {

TEST_F(PointerTest, ScriptedInputTapsByPathAndByPixels) {
  GameObject* hud = MakeCanvas("HUD");
  MakeButton("Shop", hud, {0, -600}, {300, 150});
  ScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.LoadText(R"({"events": [
      {"frame": 2, "type": "press", "path": "HUD/Shop"},
      {"frame": 4, "type": "down", "x": 270, "y": 180},
      {"frame": 5, "type": "up"}]})",
                              error))
      << error;
  // Feed() comes before Frame() so that events due at frame f are handled in it. Frame 2 presses
  // by path; frames 4 and 5 tap pixel (270, 180), the button's centre, since -600 * 0.5 + 480 =
  // 180. That makes two calls.
  for (int f = 1; f <= 6; ++f) {
    script.Feed(engine.input(), f, engine.time().unscaledTime());
    Frame();
  }
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeString:Shop", "TakeString:Shop"}));
}

}  // namespace eng::test
