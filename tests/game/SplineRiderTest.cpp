// The rider: lines in order, speeds, glides, events, the flip touch and the
// developer keys; finger drawing; paint on and off; guide roads.
#include "PaintingFixture.h"
#include "drawing/BatterFill.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/EventLog.h"
#include "platform/spline/RoadMeshBuilder.h"

using game_test::Line;
using game_test::LinesDrawing;

namespace {

// Counts the calls it receives. The flip test places it in the scene without handing it to anyone,
// so a count of 1 also shows that the rider side found it there.
class Flipper : public eng::Behaviour, public IAnimatable {
 public:
  int started = 0;
  void StartAnimation() override { ++started; }
};

// Drives the rider frame by frame through the pointer and reads its public state. Frame counts
// follow from 60 frames a second: 12 frames are 0.2 s, and at the normal 5 units a second a frame
// covers 1/12 unit.
class SplineRiderTest : public game_test::PaintingFixture {
 protected:
  // Holds the finger for `frames` frames (pressing on the first one).
  void Hold(int frames) {
    // Presses only if the finger is up, so several Hold calls in a row are one unbroken touch.
    // Release must come first where a test needs a new touch.
    if (!engine->input().GetPointer()) Press();
    Step(frames);
  }
  std::vector<std::string> log;
  void Listen() {
    // Both events share one log, which makes their order visible as well as their number.
    SplineRiderControll::OnSplineChangedHandler.Add(this, [this] { log.push_back("changed"); });
    SplineRiderControll::OnLastHandler.Add(this, [this] { log.push_back("last"); });
  }
  void TearDown() override {
    // The events are static and their listeners capture this, so they must be removed before the
    // fixture goes away. Tests that never called Listen pass through here too.
    SplineRiderControll::OnSplineChangedHandler.Remove(this);
    SplineRiderControll::OnLastHandler.Remove(this);
    game_test::PaintingFixture::TearDown();
  }
  // Paints with the finger held until the game reaches phase 1, baking, and returns the number of
  // frames that took. It returns -1 if the limit is reached first, so callers compare the result
  // before relying on it.
  int FramesToPhaseOne(int limit = 4000) {
    for (int f = 1; f <= limit; ++f) {
      if (!engine->input().GetPointer()) Press();
      Step();
      if (gm->GamePhase() == 1) return f;
    }
    return -1;
  }
};

TEST_F(SplineRiderTest, SingleLineAtNormalSpeedEndsInBakingWithoutLastLine) {
  // Each inner brace is one line: its length, then optionally whether it is a fill, and its
  // colour.
  Build(LinesDrawing({{4}}));
  Listen();
  Start();
  const int frames = FramesToPhaseOne();
  // 4 units at 5 units a second.
  EXPECT_NEAR(frames, 48, 2);
  EXPECT_TRUE(log.empty());
  EXPECT_FLOAT_EQ(rider->speed, 5);
  EXPECT_TRUE(rider->phaseTwoStart);
  ASSERT_EQ(rider->roads.size(), 1u);
  EXPECT_TRUE(rider->roads[0]->activeSelf());  // never hidden by the line logic
}

TEST_F(SplineRiderTest, TwoLinesRaiseLastBeforeChangedDoubleSpeedAndHideRoads) {
  Build(LinesDrawing({{3}, {3}}));
  Listen();
  Start();
  const int frames = FramesToPhaseOne();
  // The next line is also the last one here, so both events come at the same change, "last" first.
  EXPECT_EQ(log, (std::vector<std::string>{"last", "changed"}));
  EXPECT_FLOAT_EQ(rider->speed, 10);
  ASSERT_EQ(rider->roads.size(), 1u);  // no road for the last line
  EXPECT_FALSE(rider->roads[0]->activeSelf());
  // 3 units at 5, the glide of 3.04 units at 8, 3 units at 10, and a frame or two of the follower's lag.
  EXPECT_GE(frames, 36 + 23 + 18);
  EXPECT_LE(frames, 36 + 23 + 18 + 4);
}

TEST_F(SplineRiderTest, ThreeLinesBuildARoadForTheMiddleOneAndHideTheFirst) {
  Build(LinesDrawing({{3}, {3}, {3}}));
  Start();
  // The first line takes 36 frames, so 40 end in the glide. The loop after it only steps; the
  // finger stays down and the glide runs to its end.
  Hold(40);
  for (int i = 0; i < 60 && rider->changeLanes; ++i) Step();
  ASSERT_EQ(rider->splineCounter, 1);
  // Three lines give two roads, since the last line gets none.
  ASSERT_EQ(rider->roads.size(), 2u);
  EXPECT_FALSE(rider->roads[0]->activeSelf());
  EXPECT_TRUE(rider->roads[1]->activeSelf());
  EXPECT_NEAR(rider->roads[1]->transform().position().y, -0.03f, 1e-5f);
}

// The next line's road is made ahead while a line is painted: what shows at
// the change is the road of the line as it then stands, also when the line
// was reshaped after its road was begun.
TEST_F(SplineRiderTest, EachRoadShowsItsLineAsItStandsAtTheChange) {
  for (const bool reshaped : {false, true}) {
    // The second round needs a new drawing, so the first one is unloaded before Build runs again.
    engine->scene().Unload();
    Build(LinesDrawing({{3}, {6}, {3}}));
    Start();
    // Half a second covers 2.5 of the 3 units, so the first line is still being painted and the
    // change has not happened.
    Hold(30);  // the middle road is on its way
    ASSERT_EQ(rider->splineCounter, 0);
    eng::SplinePath* middle = rider->splinePaths[1].get();
    // Reshaping now comes after the road was begun. A road finished from the old points would
    // differ from the mesh compared below.
    if (reshaped) middle->SetBezierPoints({{-3, 0, 1}, {-1, 0, 2}, {1, 0, 0}, {3, 0, 1}}, false);
    for (int i = 0; i < 120 && rider->splineCounter < 1; ++i) Hold(1);
    ASSERT_EQ(rider->roads.size(), 2u);
    const auto& shown = rider->roads[1]->GetComponent<eng::MeshFilter>()->mesh;
    // The reference is made from the path's vertices after the change and compared exactly,
    // position by position, with no tolerance.
    const auto plain = eng::MakeRoadMesh(middle->localVertices(), middle->closed, 0.1f, 0.02f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->positions, plain->positions) << (reshaped ? "reshaped" : "as built");
    EXPECT_EQ(shown->submeshes, plain->submeshes) << (reshaped ? "reshaped" : "as built");
  }
}

TEST_F(SplineRiderTest, HoldToDrawSpeedHalvesOnLinesShorterThanTwo) {
  struct Row {
    float length, perSecond;
  };
  for (Row r : {Row{1.5f, 2.5f}, Row{1.99f, 2.5f}, Row{2.1f, 5.0f}, Row{6.0f, 5.0f}}) {
    engine->scene().Unload();
    // Two lines of equal length, so that the one measured is not the last line, which runs at a
    // different speed.
    Build(LinesDrawing({{r.length}, {r.length}}));
    Start();
    Hold(12);  // 0.2 s
    // Below a length of 2 the expected way is 2.5 * 0.2 = 0.5, from there on 5 * 0.2 = 1. The rows
    // 1.99 and 2.1 sit close on either side of the limit.
    EXPECT_NEAR(rider->distanceTravelled, r.perSecond * 0.2f, 0.02f) << "length " << r.length;
    // Without lifting, the next round's Hold could find the pointer still down and would not
    // press.
    Release();
    Step();
  }
}

TEST_F(SplineRiderTest, NothingMovesBeforeTheGameStarts) {
  Build(LinesDrawing({{4}}));
  // The finger is held but Start was never called.
  Hold(30);
  EXPECT_EQ(rider->distanceTravelled, 0);
}

TEST_F(SplineRiderTest, AfterAHitTheRiderDriftsBackUntilTheFingerIsLifted) {
  Build(LinesDrawing({{6}}));
  Start();
  Hold(30);
  const float before = rider->distanceTravelled;
  // The test sets the flag and makes the call itself, as there is no enemy in the scene. The
  // finger stays down throughout.
  rider->enemyHit = true;
  rider->OnEnemyHit();
  Step(6);
  // Six frames at the normal speed would cover 0.5, so losing more than that shows a faster way
  // back.
  EXPECT_LT(rider->distanceTravelled, before - 0.5f);  // push-back plus drift: twice the speed
  Step(60);
  // A second later the drift has reached the start of the line and stopped there, overshooting by
  // less than 0.2.
  EXPECT_LE(rider->distanceTravelled, 0.0f);
  EXPECT_GT(rider->distanceTravelled, -0.2f);
  Release();
  Step();
  // One frame with the finger up ends the backward drift; the next touch paints forward again.
  EXPECT_FALSE(rider->resetByLettingGo);
  Hold(6);
  EXPECT_GT(rider->distanceTravelled, 0.3f);
}

TEST_F(SplineRiderTest, DeveloperKeyAEndsTheLineAtOnceIncludingTheLast) {
  Build(LinesDrawing({{6}, {6}}));
  Start();
  Hold(3);
  // The key is held for one frame and let go in the next, so it counts as a single press and does
  // not end the following line too.
  Key(eng::Key::A, true);
  Step();
  Key(eng::Key::A, false);
  Step();
  EXPECT_EQ(rider->splineCounter, 1);
  // The second press has to wait until the glide is over and the rider is on the last line.
  for (int i = 0; i < 120 && rider->changeLanes; ++i) Step();
  Hold(2);
  Key(eng::Key::A, true);
  Step();
  Key(eng::Key::A, false);
  Step();
  EXPECT_EQ(gm->GamePhase(), 1);
}

TEST_F(SplineRiderTest, TheFlipTouchCountsOnlyAfterBakingTimeAndOnlyOnce) {
  Build(LinesDrawing({{2}}));
  auto* flipper = engine->scene().CreateGameObject("Flipper")->AddComponent<Flipper>();
  Start();
  ASSERT_GT(FramesToPhaseOne(), 0);
  // The finger is still down from painting, so it is lifted and pressed again to give a touch that
  // begins during baking.
  Release();
  Step();
  Press();
  Step(30);  // 0.5 s of baking, held
  EXPECT_EQ(flipper->started, 0);
  // The same touch is simply held on: 70 frames in all, about 1.17 s. No second press is needed
  // once the time is reached.
  Step(40);  // past 0.9 s
  EXPECT_EQ(flipper->started, 1);
  Release();
  Step();
  Press();
  Step(5);
  EXPECT_EQ(flipper->started, 1);
}

// ---- Finger drawing ----

class FingerDrawingTest : public SplineRiderTest {
 protected:
  // Builds the drawing in finger mode and adds a thin, flat box for the finger's ray to hit. The
  // box must sit on the layer that panHitLayer names, bit 8 for layer 8; with another mask the ray
  // finds nothing, as a later test shows.
  void BuildFinger(std::vector<Line> lines) {
    Build(LinesDrawing(std::move(lines)), true);
    auto pan = std::make_unique<eng::GameObject>("PanSurface");
    pan->layer = 8;
    auto* box = pan->AddComponent<eng::BoxCollider>();
    box->size = {12, 0.02f, 12};
    engine->scene().Add(std::move(pan));
    rider->panHitLayer = 1 << 8;
    Start();
  }
  // Drags the finger to the world point, one frame.
  void DragTo(eng::vec3 p) {
    // The move is queued before the step, so the rider sees the new position in that same frame.
    engine->input().Queue(game_test::Pointer(eng::InputEvent::Type::PointerMove, Screen(p)));
    Step();
  }
};

TEST_F(FingerDrawingTest, FirstFrameOnlyNudgesThenAHeldFingerCoastsToAStopWithin34Frames) {
  BuildFinger({{8}});
  // An 8-unit line centred on 0 begins at x = -4, so the finger touches the start of the line and
  // never moves after that.
  Press(Screen({-4, 0, -1}));
  Step();
  EXPECT_FLOAT_EQ(rider->distanceTravelled, 0.1f);
  EXPECT_TRUE(rider->drawParticleInUse->isEmitting());
  Step(34);
  const float stopped = rider->distanceTravelled;
  EXPECT_GT(stopped, 0.1f);
  // Another 20 frames with next to no change prove that the rider has really stopped and was not
  // merely slow.
  Step(20);
  EXPECT_NEAR(rider->distanceTravelled, stopped, 0.02f);
}

TEST_F(FingerDrawingTest, FingerMovingAlongTheLineDrivesAtTheStepOfTheKindOfLine) {
  struct Row {
    Line line;
    float perFrame;
  };
  // 0.8 on outlines, 1 on fill lines and the last line, 0.3 on short lines; times 12/60.
  for (Row r : {Row{{8, false}, 0.16f}, Row{{8, true}, 0.2f}, Row{{1.5f, false}, 0.06f}}) {
    engine->scene().Unload();
    // A second line follows, so the first is not the last line, which has a step of its own.
    BuildFinger({r.line, {8}});
    gm->t_drawAssistOn_f_Off = false;
    if (r.line.fill) rider->emissionType = 0;  // as on a fill line after the first
    const float x0 = -r.line.length / 2;
    Press(Screen({x0, 0, -1}));
    // Two frames get past the opening nudge before the starting distance is taken.
    Step(2);
    const float d0 = rider->distanceTravelled;
    // The finger moves 0.3 a frame, more than the largest step of 0.2, so it stays ahead and the
    // step of the line sets the pace.
    for (int i = 1; i <= 4; ++i) DragTo({x0 + 0.3f * static_cast<float>(i + 1), 0, -1});
    EXPECT_NEAR((rider->distanceTravelled - d0) / 4, r.perFrame, 0.03f) << "length " << r.line.length;
    Release();
    Step();
  }
}

TEST_F(FingerDrawingTest, FingerAgainstTheLineNeverDrivesItBackwards) {
  BuildFinger({{8}});
  gm->t_drawAssistOn_f_Off = false;
  Press(Screen({0, 0, -1}));
  // The finger rests long enough for the coasting to end, so movement after this comes from the
  // drag alone.
  Step(40);
  const float before = rider->distanceTravelled;
  for (int i = 1; i <= 10; ++i) DragTo({-0.2f * static_cast<float>(i), 0, -1});
  EXPECT_GE(rider->distanceTravelled, before - 0.02f);
}

TEST_F(FingerDrawingTest, AssistDrivesFillLinesWhateverTheFingerDoes) {
  BuildFinger({{8, true}, {8}});
  gm->t_drawAssistOn_f_Off = true;
  // As on a fill line after the first; assist then drives the line at the full step of 1 * 12/60 =
  // 0.2 a frame while the finger stays where it is.
  rider->emissionType = 0;
  Press(Screen({0, 0, -1}));
  Step(11);
  // The nudge of the first frame does not move the rider, so the next frame starts again from 0.
  EXPECT_NEAR(rider->distanceTravelled, 10 * 0.2f, 0.02f);
}

TEST_F(FingerDrawingTest, ARayThatMissesThePanLeavesTheRiderWherePaintStillFlows) {
  BuildFinger({{8}});
  // The box is on layer 8 and this mask asks for layer 9, so each ray misses.
  rider->panHitLayer = 1 << 9;  // nothing there
  Press(Screen({0, 0, -1}));
  Step(10);
  EXPECT_EQ(rider->distanceTravelled, 0);
  EXPECT_TRUE(rider->drawParticleInUse->isEmitting());
}

// ---- Paint ----

TEST_F(SplineRiderTest, PaintFlowsOnlyWhileTheFingerIsHeldOnALine) {
  Build(LinesDrawing({{3}, {3}}));
  Start();
  // Kept in a local because the rider moves on to another particle system at the end of the line,
  // and the test still looks at the finished one.
  eng::ParticleSystem* paint = rider->drawParticleInUse.get();
  Step(3);
  EXPECT_FALSE(paint->isEmitting());
  Hold(10);
  EXPECT_TRUE(paint->isEmitting());
  EXPECT_TRUE(rider->beautyTrail->isEmitting());
  EXPECT_TRUE(rider->alternatingTrails[static_cast<size_t>(rider->trailIndex)]->isEmitting());
  EXPECT_GT(paint->particleCount(), 10);
  Release();
  Step();
  EXPECT_FALSE(paint->isEmitting());
  EXPECT_FALSE(rider->beautyTrail->isEmitting());
  // With the 10 frames above this makes 40, past the 36 the line needs.
  Hold(30);  // to the end of line 0 and into the glide
  ASSERT_TRUE(rider->changeLanes);
  EXPECT_FALSE(rider->drawParticleInUse->isEmitting());
  EXPECT_NE(rider->drawParticleInUse.get(), paint);
  // The finished line's batter stays on the pan.
  EXPECT_GT(paint->particleCount(), 50);
  // A lifetime of 0 marks the finished line's system, whose particles are still counted above.
  EXPECT_EQ(paint->startLifetime, 0);
}

TEST_F(SplineRiderTest, NoPainterNoPaint) {
  Build(LinesDrawing({{3}}));
  // Set before Start, so no paint can flow in the first frames. The rider still travels: 20 frames
  // are about 1.67 units.
  rider->typeOfPainter = false;
  Start();
  Hold(20);
  EXPECT_GT(rider->distanceTravelled, 1);
  EXPECT_FALSE(rider->drawParticleInUse->isEmitting());
  EXPECT_FALSE(rider->beautyTrail->isEmitting());
  EXPECT_EQ(rider->drawParticleInUse->particleCount(), 0);
}

TEST_F(SplineRiderTest, TrailsAlternatePerLineAndTheLastLineKeepsItsTrail) {
  Build(LinesDrawing({{2, false, "Strawberry"}, {2, true, "Lemon"}, {2, false, "Mint"}}));
  Start();
  // The first index is read, not assumed; the check below only needs the two trails to take turns.
  const int first = rider->trailIndex;
  std::vector<int> seen{first};
  for (int f = 0; f < 600 && gm->GamePhase() == 0; ++f) {
    if (!engine->input().GetPointer()) Press();
    Step();
    // An entry is added when the index changes, so three entries for three lines also show that
    // finishing the last line brings no further switch.
    if (rider->trailIndex != seen.back()) seen.push_back(rider->trailIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{first, 1 - first, first}));
  EXPECT_TRUE(rider->changedOnceLast);
  // Line 1 was a fill line, painted with the fill template in its own colour.
  auto* pm = gm->currentWorld->GetComponentInChildren<ParticleMasterControll>();
  std::vector<std::string> names;
  for (auto& ps : pm->allParticleSystems) names.push_back(ps->gameObject()->name);
  EXPECT_NE(std::find(names.begin(), names.end(), "Line1"), names.end());
  auto* r = rider->alternatingTrails[static_cast<size_t>(rider->trailIndex)]
                ->GetComponent<eng::ParticleSystemRenderer>();
  // The trail in use at the end carries the last line's colour.
  EXPECT_EQ(r->sharedMaterial->name, "Mint");
}

TEST_F(SplineRiderTest, SetNewColorRecoloursTheLineItsGroupAndBeautyTrailButNotTheAlternatingTrail) {
  Build(LinesDrawing({{2}, {2}, {2}}));
  // One material in the list makes index 0 the single possible pick.
  data->PancakeMaterials = {game_test::GameContent().GetAsset<eng::Material>("Blueberry")};
  Start();
  auto trailMat = rider->alternatingTrails[static_cast<size_t>(rider->trailIndex)]
                      ->GetComponent<eng::ParticleSystemRenderer>()
                      ->sharedMaterial;
  rider->SetNewColor(0, {2});
  auto mat = [&](int i) {
    return rider->splinePaths[static_cast<size_t>(i)]->GetComponent<ColorPickerSPlines>()->splineMat->name;
  };
  EXPECT_EQ(mat(0), "Blueberry");
  EXPECT_EQ(mat(1), "Strawberry");
  EXPECT_EQ(mat(2), "Blueberry");
  EXPECT_EQ(rider->beautyTrail->GetComponent<eng::ParticleSystemRenderer>()->sharedMaterial->name,
            "Blueberry");
  EXPECT_EQ(rider->drawParticleInUse->GetComponent<eng::ParticleSystemRenderer>()->sharedMaterial->name,
            "Blueberry");
  EXPECT_EQ(rider->alternatingTrails[static_cast<size_t>(rider->trailIndex)]
                ->GetComponent<eng::ParticleSystemRenderer>()
                ->sharedMaterial,
            trailMat);
}

TEST_F(SplineRiderTest, LinePopsAlwaysFlashesFromTheThirdEffectAndAllShrinkAfterThePhaseChange) {
  Build(LinesDrawing({{2}, {2}, {2}, {2}}));
  auto* pm = gm->currentWorld->GetComponentInChildren<ParticleMasterControll>();
  Start();
  Step(70);  // a second after set-up the pop acts on the first line's paint
  // Registered by the world's set-up and by its own start.
  ASSERT_EQ(pm->allParticleSystems.size(), 2u);
  eng::GameObject* first = pm->lastParticleScalable.get();
  ASSERT_EQ(first, rider->drawParticleInUse->gameObject());
  EXPECT_FLOAT_EQ(first->transform().localScale().x, 1.0f);
  pm->StartEffect();
  // The pop doubles the scale at once and eases back to 1 within 15 frames.
  EXPECT_FLOAT_EQ(first->transform().localScale().x, 2.0f);
  EXPECT_EQ(first->GetComponent<eng::ParticleSystemRenderer>()->sharedMaterial->name,
            "Strawberry");  // no flash
  Step(15);
  EXPECT_NEAR(first->transform().localScale().x, 1.0f, 1e-4f);
  // Paint to the end.
  ASSERT_GT(FramesToPhaseOne(), 0);
  ASSERT_GT(pm->allParticleSystems.size(), 2u);
  // The finger is lifted so that no touch reaches the baking phase while the shrinking is watched.
  Release();
  Step(6);  // 0.1 s after the phase change: still there
  for (auto& ps : pm->allParticleSystems) EXPECT_GT(ps->transform().localScale().x, 0.5f);
  Step(12);  // 0.2 s, then 0.1 s of shrinking
  for (auto& ps : pm->allParticleSystems) EXPECT_FALSE(ps->gameObject()->activeSelf());
}

TEST_F(SplineRiderTest, TheFlashStartsAtTheHighlightColourAndFadesBack) {
  Build(LinesDrawing({{2}, {2}, {2}, {2}}));
  auto* pm = gm->currentWorld->GetComponentInChildren<ParticleMasterControll>();
  Start();
  Step();
  // Three more registrations of the same system bring the list past the point where the flash
  // begins, without painting three lines.
  for (int i = 0; i < 3; ++i) pm->AddMeToList(rider->drawParticleInUse.get());
  auto* r = pm->lastOneIn->GetComponent<eng::ParticleSystemRenderer>();
  // Taken by value before the effect, because the effect puts another material on the renderer.
  const eng::Color line = r->sharedMaterial->color;
  pm->StartEffect();
  EXPECT_NEAR(r->sharedMaterial->color.b, pm->highlightColor.b, 0.06f);  // one easing step from the highlight
  EXPECT_NE(r->sharedMaterial->name, "Strawberry");  // a copy: the line's material is untouched
  Step(240);
  EXPECT_NEAR(r->sharedMaterial->color.g, line.g, 1e-3f);
}

// A fill's batter fans out from the line's centre to the dispenser; the
// centre itself gets batter too, or a shape narrower than a disc (an eye)
// keeps a hole in its middle.
TEST_F(SplineRiderTest, AFillLineCoversItsCentre) {
  // A straight outline, then a fill round a circle narrower than a fill disc.
  constexpr float kRadius = 0.25f;
  Build(game_test::MakeTemplate("Eye", [] {
    auto root = std::make_unique<eng::GameObject>("Eye");
    auto* paths = root->AddComponent<GetPathsFromTemplate>();
    eng::GameObject* outline = root->AddChild(std::make_unique<eng::GameObject>("Outline"));
    eng::GameObject* fill = root->AddChild(std::make_unique<eng::GameObject>("Fill"));
    auto add = [&](eng::GameObject* group, std::vector<eng::vec3> points, bool closed) {
      eng::GameObject* line = group->AddChild(std::make_unique<eng::GameObject>("Line"));
      auto* p = line->AddComponent<eng::SplinePath>();
      p->SetBezierPoints(points, closed);
      line->AddComponent<ColorPickerSPlines>()->splineMat =
          game_test::GameContent().GetAsset<eng::Material>("Licorice");
      paths->splinePaths.emplace_back(p);
    };
    add(outline, {{-2, 0, -1}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}}, false);
    // 0.5523 times the radius is the usual handle length for drawing a quarter circle with one
    // cubic curve. The 13 points below are a start and four arcs of three points each.
    const float r = kRadius, k = 0.5523f * kRadius;  // four quarter arcs
    add(fill,
        {{r, 0, 0},
         {r, 0, k},
         {k, 0, r},
         {0, 0, r},
         {-k, 0, r},
         {-r, 0, k},
         {-r, 0, 0},
         {-r, 0, -k},
         {-k, 0, -r},
         {0, 0, -r},
         {k, 0, -r},
         {r, 0, -k},
         {r, 0, 0}},
        false);
    add(outline, {{-2, 0, 1}, {-1, 0, 1}, {0, 0, 1}, {1, 0, 1}}, false);
    return root;
  }));
  Start();
  for (int f = 0; f < 2000 && rider->splineCounter < 2; ++f) Hold(1);
  ASSERT_EQ(rider->splineCounter, 2);
  auto* pm = gm->currentWorld->GetComponentInChildren<ParticleMasterControll>();
  eng::ParticleSystem* fill = nullptr;
  // The fill's paint is known by its BatterFill component. Systems without particles are passed
  // over.
  for (auto& ps : pm->allParticleSystems)
    if (ps && ps->GetComponent<BatterFill>() && !ps->particles().empty()) fill = ps.get();
  ASSERT_NE(fill, nullptr);
  const eng::vec3 centre = rider->splinePaths[1]->transform().position();
  bool covered = false;
  // A particle is taken as a flat disc seen from above. The centre is covered when it lies nearer
  // than half the particle's size.
  for (const eng::Particle& p : fill->particles())
    covered |= glm::distance(eng::vec2(p.position.x, p.position.z), eng::vec2(centre.x, centre.z)) <
               p.startSize * 0.5f;
  EXPECT_TRUE(covered);
}

// A "U": the centre of its vertices lies in the hollow, outside the shape.
// Batter must stay inside the outline (within the line's own width).
TEST_F(SplineRiderTest, ACurvedFillKeepsItsBatterInsideItsOutline) {
  // A bar 0.6 high with two arms 0.6 wide. The last point repeats the first, so the outline closes
  // by itself.
  const std::vector<eng::vec2> u = {{-2, -1},       {2, -1},    {2, 1},  {1.4f, 1}, {1.4f, -0.4f},
                                    {-1.4f, -0.4f}, {-1.4f, 1}, {-2, 1}, {-2, -1}};
  Build(game_test::MakeTemplate("U", [u] {
    auto root = std::make_unique<eng::GameObject>("U");
    auto* paths = root->AddComponent<GetPathsFromTemplate>();
    eng::GameObject* outline = root->AddChild(std::make_unique<eng::GameObject>("Outline"));
    eng::GameObject* fill = root->AddChild(std::make_unique<eng::GameObject>("Fill"));
    auto add = [&](eng::GameObject* group, std::vector<eng::vec3> points) {
      eng::GameObject* line = group->AddChild(std::make_unique<eng::GameObject>("Line"));
      auto* p = line->AddComponent<eng::SplinePath>();
      p->SetBezierPoints(points, false);
      line->AddComponent<ColorPickerSPlines>()->splineMat =
          game_test::GameContent().GetAsset<eng::Material>("Lemon");
      paths->splinePaths.emplace_back(p);
    };
    add(outline, {{-2, 0, -2}, {-1, 0, -2}, {0, 0, -2}, {1, 0, -2}});
    std::vector<eng::vec3> corners;  // straight sides as cubic segments
    // Nine points give eight sides. Each side adds two handles at a third and two thirds of its
    // way and its end point, which keeps the curve straight; with the first corner that makes 25
    // points.
    for (size_t i = 0; i + 1 < u.size(); ++i) {
      const eng::vec3 a(u[i].x, 0, u[i].y), b(u[i + 1].x, 0, u[i + 1].y);
      if (i == 0) corners.push_back(a);
      corners.insert(corners.end(), {a + (b - a) / 3.0f, a + (b - a) * 2.0f / 3.0f, b});
    }
    add(fill, corners);
    add(outline, {{-2, 0, 2}, {-1, 0, 2}, {0, 0, 2}, {1, 0, 2}});
    return root;
  }));
  Start();
  for (int f = 0; f < 4000 && rider->splineCounter < 2; ++f) Hold(1);
  ASSERT_EQ(rider->splineCounter, 2);
  auto* pm = gm->currentWorld->GetComponentInChildren<ParticleMasterControll>();
  eng::ParticleSystem* fill = nullptr;
  for (auto& ps : pm->allParticleSystems)
    if (ps && ps->GetComponent<BatterFill>() && !ps->particles().empty()) fill = ps.get();
  ASSERT_NE(fill, nullptr);
  // Distance outside the U (0 inside): how far batter reaches past the line.
  const eng::vec3 origin = rider->splinePaths[1]->transform().position();
  auto outside = [&](eng::vec2 q) {
    // Particle positions are in world space while the U is described around its own origin, with
    // the world's z as y.
    q -= eng::vec2(origin.x, origin.z);
    const bool inBar = q.x >= -2 && q.x <= 2 && q.y >= -1 && q.y <= -0.4f;
    const bool inArm = q.y >= -1 && q.y <= 1 && ((q.x >= -2 && q.x <= -1.4f) || (q.x >= 1.4f && q.x <= 2));
    if (inBar || inArm) return 0.0f;
    // Outside: the nearest of the three rectangles.
    auto box = [&](float x0, float x1, float y0, float y1) {
      // Distance to a rectangle: each axis counts how far the point lies beyond the nearer side,
      // or 0 between them. For the point (0, 0.6) in the hollow the bar is 1.0 away and each arm
      // 1.4, so the result is 1.0.
      const float dx = std::max({x0 - q.x, 0.0f, q.x - x1}), dy = std::max({y0 - q.y, 0.0f, q.y - y1});
      return std::sqrt(dx * dx + dy * dy);
    };
    return std::min({box(-2, 2, -1, -0.4f), box(-2, -1.4f, -1, 1), box(1.4f, 2, -1, 1)});
  };
  float worst = 0;
  for (const eng::Particle& p : fill->particles())
    worst = std::max(worst, outside({p.position.x, p.position.z}) + p.startSize * 0.5f);
  EXPECT_LT(worst, 0.25f) << "batter reaches this far past the outline";
}

// A fill covers much of the picture: its flash only brightens its own
// colour, so a finished dough never turns white.
TEST_F(SplineRiderTest, AFillLineFlashesABrighterShadeOfItsOwnColour) {
  Build(LinesDrawing({{2}, {2}, {2}, {2}}));
  auto* pm = gm->currentWorld->GetComponentInChildren<ParticleMasterControll>();
  Start();
  Step();
  // The fill's paint is built from its template directly, which spares painting a whole fill line
  // first.
  eng::GameObject* fill = engine->scene().Add(game_test::GameContent().FindTemplate("PaintFill")->Build());
  ASSERT_NE(fill->GetComponent<BatterFill>(), nullptr);
  auto* r = fill->GetComponent<eng::ParticleSystemRenderer>();
  r->material(game_test::GameContent().GetAsset<eng::Material>("Orange"));
  // The flash is applied to lastOneIn, so the fill is put there by hand before the registrations
  // that let the flash begin.
  pm->lastOneIn = fill->GetComponent<eng::ParticleSystem>();
  for (int i = 0; i < 3; ++i) pm->AddMeToList(rider->drawParticleInUse.get());
  const eng::Color line = r->sharedMaterial->color;
  pm->StartEffect();
  const eng::Color flash = r->sharedMaterial->color;
  EXPECT_GT(flash.g, line.g + 0.05f);                          // brighter
  // Blue must stay below the midpoint between the line's colour and the highlight.
  EXPECT_LT(flash.b, 0.5f * (line.b + pm->highlightColor.b));  // still nearer orange than the highlight
  EXPECT_GT(flash.r - flash.b, 0.4f);                          // and still orange, not white
}

TEST_F(SplineRiderTest, ColourPickModeHoldsEachLineUntilAColourIsPickedAndTheFingerLifted) {
  Build(LinesDrawing({{2.5f}, {2.5f}}));
  gm->pickPancakeColors_AB = true;
  Start();
  // Twelve frames would cover a whole unit at the normal speed, so a distance of 0 shows that the
  // rider is held.
  Hold(12);
  EXPECT_EQ(rider->distanceTravelled, 0) << "no colour picked for the first line";
  rider->bool_colorSelected = true;
  // 2.5 units need 30 frames, so 40 carry the rider past the change. Finishing a line clears the
  // picked colour, and the same touch no longer counts.
  Hold(40);
  ASSERT_EQ(rider->splineCounter, 1);
  for (int i = 0; i < 120 && rider->changeLanes; ++i) Step();
  EXPECT_TRUE(rider->resetByLettingGo);
  EXPECT_FALSE(rider->bool_colorSelected);
  Step(10);
  EXPECT_EQ(rider->distanceTravelled, 0);
  // Picking a colour meets one of the two conditions. The finger also has to be lifted, and
  // neither is enough without the other.
  rider->bool_colorSelected = true;
  Step(10);
  EXPECT_EQ(rider->distanceTravelled, 0) << "the finger still down from the last line";
  Release();
  Step();
  Hold(6);
  EXPECT_GT(rider->distanceTravelled, 0.3f);
}

TEST_F(SplineRiderTest, TheNotifyEventComesOncePerNewLineDuringTheGlideWithThePhase) {
  Build(LinesDrawing({{2.5f}, {2.5f}, {2.5f}}));
  std::vector<std::pair<int, int>> notes;  // line, phase
  // The listener captures the local list by reference and the event is static, so it is removed
  // again before the test ends.
  SplineRiderControll::OnNotifyHandler.Add(
      this, [&](int phase) { notes.emplace_back(rider->splineCounter, phase); });
  Start();
  Step();
  EXPECT_TRUE(notes.empty()) << "not on the first line";
  for (int i = 0; i < 400 && gm->GamePhase() == 0; ++i) Hold(1);
  SplineRiderControll::OnNotifyHandler.Remove(this);
  // Both entries carry phase 0, so each event comes while the game is still in painting, with
  // splineCounter already on the new line.
  EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
}

TEST_F(SplineRiderTest, PaintingHapticsOnePulseOnTouchAndLiftContinuousFromAFifteenthOn) {
  Build(LinesDrawing({{6}}));
  Start();
  Step();
  auto pulses = [] {
    int n = 0;
    // Adds 1 for each logged event named LightImpact; other events count as 0.
    for (auto& l : eng::EventLog::Get().lines()) n += l["event"] == "LightImpact";
    return n;
  };
  // Emptied after the start, so pulses logged during set-up are not counted.
  eng::EventLog::Get().Clear();
  Hold(1);
  EXPECT_EQ(pulses(), 1);
  Step(8);  // 0.13 s: continuous pulses not yet
  EXPECT_EQ(pulses(), 1);
  Step(20);
  EXPECT_GE(pulses(), 2);
  // The number of pulses during the hold is not fixed, so the count is noted here and lifting the
  // finger must add exactly one.
  const int held = pulses();
  Release();
  Step();
  EXPECT_EQ(pulses(), held + 1);
  // Ten more frames with the finger up must add nothing: the continuous pulses end with the touch.
  Step(10);
  EXPECT_EQ(pulses(), held + 1);
}

}  // namespace
