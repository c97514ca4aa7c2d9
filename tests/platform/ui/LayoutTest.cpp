// Rect layout: anchors, pivots, anchored positions and canvas scaling.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "UiFixture.h"
#include "platform/render/Renderer.h"

namespace eng::test {

namespace {
// Compares both axes to within 0.001. A failure is reported at these lines and not at the
// caller's, so `what` has to say which point or table row went wrong.
void ExpectNear(vec2 a, vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}
}  // namespace

TEST(RectPlace, AnchorAndPivotTable) {
  // Centred on zero, so the edges the rows reckon from are x = -540 and 540, y = -960 and 960,
  // with y pointing up.
  const Rect parent{-540, -960, 1080, 1920};
  struct Case {
    const char* name;
    vec2 aMin, aMax, pivot, pos, size;
    // The pivot's place in the parent's coordinates. `rect` below is measured from that point, so
    // its minimum is minus pivot times size.
    vec2 origin;
    Rect rect;
  };
  // Anchors that lie apart add their span of the parent to `size`, which is why a stretched row
  // can have a negative one: 1080 - 20 = 1060 wide, 1920 - 40 = 1880 high. `pos` is counted from
  // the point between the anchors at the pivot's fraction. In the last row that is x = -540, plus
  // 40 gives -500; a pivot at 0.25 of the 160 width puts the left edge at -40.
  const Case cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       {10, 20},
       {-50, -25, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 100}, {-535, -955}, {0, 0, 100, 100}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {200, 100},
       {530, 950},
       {-200, -100, 200, 100}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       {0, 0},
       {-530, -940, 1060, 1880}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 200}, {0, 910}, {-540, -200, 1080, 200}},
      {"left column, pivot off centre",
       {0, 0},
       {0, 1},
       {0.25f, 0.5f},
       {40, 0},
       {160, 0},
       {-540 + 40 + 0, 0},
       {-40, -960, 160, 1920}},
  };
  for (const Case& c : cases) {
    const RectPlacement p = RectTransform::Place(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size);
    ExpectNear(p.origin, c.origin, c.name);
    ExpectNear(p.rect.min(), c.rect.min(), c.name);
    ExpectNear(p.rect.size(), c.rect.size(), c.name);
  }
}

TEST(CanvasScale, MatchesWidthHeightOrBetween) {
  Canvas c;
  struct Case {
    vec2 screen;
    float match, scale;
  };
  // The expected scales fit a reference size of 1080 x 1920. At 1080 x 960 the width asks for 1
  // and the height for 0.5; halfway between, the result is their geometric mean, sqrt(0.5) =
  // 0.7071, not the average 0.75. A screen of no size must give 1.
  const Case cases[] = {
      {{1080, 1920}, 0.5f, 1.0f}, {{540, 960}, 0.5f, 0.5f},  {{720, 1280}, 0.0f, 2.0f / 3.0f},
      {{1080, 960}, 0.0f, 1.0f},  {{1080, 960}, 1.0f, 0.5f}, {{1080, 960}, 0.5f, 0.70710678f},
      {{0, 0}, 0.5f, 1.0f}};
  for (const Case& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(c.ScaleFor(k.screen), k.scale, 1e-5f) << k.screen.x << "x" << k.screen.y << " m=" << k.match;
  }
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, NestedElementsLandOnWindowPixels) {
  GameObject* canvas = MakeCanvas("HUD");
  // A 400 x 200 panel in the upper-right corner, 20 units in.
  GameObject* panel = MakeRect("Panel", canvas, {-20, -20}, {400, 200}, {1, 1}, {1, 1}, {1, 1});
  // A child stretched over its parent's left half.
  GameObject* half = MakeRect("Half", panel, {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
  Frame();
  // Corner 0 is the lower-left and corner 2 the upper-right. The window is 540 x 960 pixels here,
  // so a canvas unit is half a pixel: the margin of 20 becomes 10 and the panel 200 x 100.
  vec2 c[4];
  panel->GetComponent<RectTransform>()->GetScreenCorners(c);
  ExpectNear(c[0], {540 - 210, 960 - 110}, "panel lower-left");
  ExpectNear(c[2], {540 - 10, 960 - 10}, "panel upper-right");
  half->GetComponent<RectTransform>()->GetScreenCorners(c);
  ExpectNear(c[0], {330, 850}, "half lower-left");
  ExpectNear(c[2], {430, 950}, "half upper-right");

  // Scale and rotation of the transform act around the pivot.
  panel->transform().localScale({0.5f, 0.5f, 1});
  // The window doubles in the same frame as the panel's scale halves. A unit is now a whole pixel,
  // so the pivot lands at (1060, 1900) and the panel measures 400 * 0.5 = 200 by 100 pixels again.
  engine.input().screenSize({1080, 1920});
  Frame();
  panel->GetComponent<RectTransform>()->GetScreenCorners(c);
  ExpectNear(c[0], {1080 - 20 - 200, 1920 - 20 - 100}, "scaled lower-left");
  ExpectNear(c[2], {1060, 1900}, "scaled upper-right (the pivot)");
  // A child that did not move itself follows its parent.
  half->GetComponent<RectTransform>()->GetScreenCorners(c);
  ExpectNear(c[0], {860, 1800}, "half of the scaled panel, lower-left");
  ExpectNear(c[2], {960, 1900}, "half of the scaled panel, upper-right");
  // The scale goes back first, so the turn is checked at full size. A quarter turn
  // counter-clockwise takes (x, y) to (-y, x): the lower-left corner's offset from the pivot,
  // (-400, -200), becomes (200, -400).
  panel->transform().localScale({1, 1, 1});
  panel->transform().localEulerAngles({0, 0, 90});
  Frame();
  panel->GetComponent<RectTransform>()->GetScreenCorners(c);
  ExpectNear(c[2], {1060, 1900}, "rotated pivot stays");
  ExpectNear(c[0], {1060 + 200, 1900 - 400}, "rotated lower-left");
}

TEST_F(LayoutTest, CanvasesDrawInSortingOrderAndInactiveElementsNotAtAll) {
  // The canvas that must end up on top is made first, so drawing in order of creation would give
  // the wrong colours below.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", -1);
  MakeImage("Red", top, {0, 0}, {100, 100}, Color(1, 0, 0));
  MakeImage("Blue", bottom, {0, 0}, {100, 100}, Color(0, 0, 1));
  Image* hidden = MakeImage("Hidden", bottom, {0, 0}, {100, 100}, Color(0, 1, 0));
  hidden->gameObject()->SetActive(false);
  Frame();
  auto& batches = Overlay2D::Get().batches();
  ASSERT_EQ(batches.size(), 1u);  // same texture and clip: merged
  // An image takes 6 vertices: blue fills 0 to 5 and red 6 to 11. The hidden image would bring the
  // count to 18.
  ASSERT_EQ(batches[0].vertices.size(), 12u);
  EXPECT_EQ(batches[0].vertices[0].color, Color(0, 0, 1));
  EXPECT_EQ(batches[0].vertices[6].color, Color(1, 0, 0));
  // The overlay holds one frame at a time.
  Frame();
  EXPECT_EQ(Overlay2D::Get().batches()[0].vertices.size(), 12u);
}

// The walk over the canvases is kept between frames; every change of what it
// would find must show in the next frame's hit test, whether the frame drew
// the interface or (headless, without pictures) gathered its hits only when
// asked.
TEST_F(LayoutTest, EveryChangeBetweenFramesShowsInTheNextLayout) {
  // Filled anew for each case and handed to `apply` by reference, so the table can be written
  // before these objects exist.
  struct Screen {
    GameObject* low;
    GameObject* high;
    Image* back;
    Image* front;
    GameObject* hidden;
    GameObject* plain;
  };
  struct Case {
    const char* change;
    std::function<void(Screen&)> apply;
    const char* topmost;  // at `at` afterwards, or "" for nothing
    // Must lie on both Back and Front before the change. Rows that shrink, turn or shift Front
    // pick a point that it leaves and Back still covers.
    vec2 at{0, 0};        // canvas units
  };
  const Case cases[] = {
      {"an element switched on", [](Screen& s) { s.hidden->SetActive(true); }, "Hidden"},
      {"an element switched off", [](Screen& s) { s.front->gameObject()->SetActive(false); }, "Back"},
      {"an element made at run time",
       [this](Screen& s) {
         MakeImage("New", s.high, {0, 0}, {50, 50});
       },
       "New"},
      {"an element destroyed", [this](Screen& s) { scene().Destroy(s.front->gameObject()); }, "Back"},
      {"a graphic destroyed", [this](Screen& s) { scene().Destroy(s.front); }, "Back"},
      {"a graphic switched off", [](Screen& s) { s.front->enabled(false); }, "Back"},
      {"a graphic added to an element", [](Screen& s) { s.plain->AddComponent<Image>(); }, "Plain"},
      {"an element moved to another canvas", [](Screen& s) { s.back->gameObject()->SetParent(s.high); },
       "Back"},
      {"a canvas switched off", [](Screen& s) { s.high->SetActive(false); }, "Back"},
      {"a canvas sent below", [](Screen& s) { s.high->GetComponent<Canvas>()->sortingOrder = -1; }, "Back"},
      {"an element moved away",
       [](Screen& s) {
         s.front->GetComponent<RectTransform>()->anchoredPosition({500, 0});
       },
       "Back"},
      {"an element resized",
       [](Screen& s) {
         s.front->GetComponent<RectTransform>()->sizeDelta = {10, 10};
       },
       "Back",
       {30, 0}},
      {"an element turned",
       [](Screen& s) {
         // Turned by 45 degrees, the 100-unit square reaches only as far as |x| + |y| = 70.7. The
         // point (45, 45) adds up to 90 and falls outside, while the unturned Back reaches 50 on
         // each axis.
         s.front->transform().localEulerAngles({0, 0, 45});
       },
       "Back",
       {45, 45}},
      {"an element scaled down",
       [](Screen& s) {
         s.front->transform().localScale({0.1f, 0.1f, 1});
       },
       "Back",
       {30, 0}},
      {"an element's anchors moved",
       [](Screen& s) {
         auto* rt = s.front->GetComponent<RectTransform>();
         // Front's centre goes with the anchors to the canvas's top-right corner, away from the
         // tested middle.
         rt->anchorMin = rt->anchorMax = {1, 1};
       },
       "Back"},
      {"an element's pivot moved",
       [](Screen& s) {
         // Front now spans 0 to 100 on both axes instead of -50 to 50, so (-30, -30) meets Back.
         s.front->GetComponent<RectTransform>()->pivot = {0, 0};
       },
       "Back",
       {-30, -30}},
      {"a graphic that stops catching", [](Screen& s) { s.front->raycastTarget = false; }, "Back"},
      {"everything destroyed",
       [this](Screen& s) {
         scene().Destroy(s.low);
         scene().Destroy(s.high);
       },
       ""},
  };
  for (const bool drawing : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.change) + (drawing ? ", drawn" : ", not drawn"));
      // Lives until the end of this pass, so the renderer is gone before the next case sets up its
      // own.
      std::optional<NullRenderer> none;
      if (!drawing) none.emplace(engine);
      // Clears away the previous case's canvases; the last row expects nothing under the pointer
      // and would otherwise find them.
      engine.LoadSceneNow(0);
      Screen s{};
      s.low = MakeCanvas("Low", 0);
      s.high = MakeCanvas("High", 1);
      s.back = MakeImage("Back", s.low, {0, 0}, {100, 100});
      s.front = MakeImage("Front", s.high, {0, 0}, {100, 100});
      // Made after Front on the same canvas, so it lies above Front once active. Plain lies higher
      // still, but has no graphic to catch a hit until its case adds one.
      s.hidden = MakeImage("Hidden", s.high, {0, 0}, {100, 100})->gameObject();
      s.hidden->SetActive(false);
      s.plain = MakeRect("Plain", s.high, {0, 0}, {100, 100});
      // A full frame and hit test before the change give the kept walk something to go stale.
      // Without them a missed update would pass unnoticed.
      Frame();
      ASSERT_NE(ui.Raycast(Px(c.at)), nullptr);
      ASSERT_EQ(ui.Raycast(Px(c.at))->gameObject()->name, "Front");
      c.apply(s);
      Frame();
      Graphic* top = ui.Raycast(Px(c.at));
      EXPECT_EQ(top ? top->gameObject()->name : std::string(), c.topmost);
    }
}

// A parent whose place is written with the value it already has stands
// still; its children must still follow every real change above or at them.
TEST_F(LayoutTest, ChildrenFollowEveryRealChangeOfTheirParent) {
  struct Case {
    const char* change;
    std::function<void(GameObject& panel, GameObject& child)> apply;
    vec2 lowerLeft;  // the child's, in window pixels
  };
  // The canvas centre is at pixel (270, 480) and a unit is half a pixel, so the panel covers 220
  // to 320 across and 430 to 530 up. The child starts at the same lower-left corner.
  const Case cases[] = {
      {"the parent written where it stands",
       [](GameObject& p, GameObject&) { p.transform().localPosition(p.transform().localPosition()); },
       {220, 430}},
      {"the parent written where it stands, the child moved",
       [](GameObject& p, GameObject& c) {
         p.transform().localPosition(p.transform().localPosition());
         c.GetComponent<RectTransform>()->anchoredPosition({20, 0});
       },
       {230, 430}},
      {"the parent moved",
       [](GameObject& p, GameObject&) {
         // 100 units are 50 pixels, which takes the corner from 220 to 270.
         p.transform().localPosition({100, 0, 0});
       },
       {270, 430}},
      {"the parent resized",
       [](GameObject& p, GameObject&) {
         // The panel grows about its centre to 200 pixels wide, so its left edge moves out to 270
         // - 100 = 170. The height is unchanged and 430 stays.
         p.GetComponent<RectTransform>()->sizeDelta = {400, 200};
       },
       {170, 430}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    engine.LoadSceneNow(0);
    GameObject* canvas = MakeCanvas("HUD");
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {200, 200});
    // Stretched over the left half of the panel.
    GameObject* child = MakeRect("Child", panel, {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
    Frame();
    // Written in place for a few frames first, as a script might.
    for (int i = 0; i < 3; ++i) {
      // Each write gets its own frame, so the panel already counts as standing still when the real
      // change comes; a child still skipped after that fails the check below.
      panel->transform().localPosition(panel->transform().localPosition());
      Frame();
    }
    k.apply(*panel, *child);
    Frame();
    vec2 c[4];
    child->GetComponent<RectTransform>()->GetScreenCorners(c);
    ExpectNear(c[0], k.lowerLeft, k.change);
  }
}

}  // namespace eng::test
