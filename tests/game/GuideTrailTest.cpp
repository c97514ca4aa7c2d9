// The guides of the current line: the start marker with its two trails, and
// the trackers launched from the rider once a second.
#include "PaintingFixture.h"
#include "drawing/GuideShowPathTrail.h"

using game_test::Line;
using game_test::LinesDrawing;

namespace {

// Drives a trail and its five trackers through painting frames, checking where the start marker
// stands and which trackers can be seen. BuildTrail has to come first, since it finds the trail
// that the other helpers index into. Presses move the rider, and its distance and current line
// then decide where trackers launch and when they hide. Two tests set nextTracker to 0 to get a
// launch on the next frame instead of waiting out the second. Waits are counted in frames, sixty
// to a second.
class GuideTrailTest : public game_test::PaintingFixture {
 protected:
  // Each number is the length of one line, so {{4}, {4}} draws two lines of length 4.
  void BuildTrail(std::vector<Line> lines) {
    Build(LinesDrawing(std::move(lines)));
    trail = gm->currentWorld->GetComponentInChildren<ShowPathTrail>();
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->trackers.size(), 5u);
  }
  GuideShowPathTrail* Guide(int i) const {
    return trail->trackers[static_cast<size_t>(i)]->GetComponent<GuideShowPathTrail>();
  }
  // Showing and hiding switches the tracker's first child, not the tracker itself, so a hidden
  // tracker still has a position to compare.
  bool Visible(int i) const {
    return trail->trackers[static_cast<size_t>(i)]->transform().GetChild(0)->gameObject()->activeSelf();
  }
  eng::vec3 LineStart(int line) const {
    return rider->splinePaths[static_cast<size_t>(line)]->GetPointAtDistance(0);
  }
  // Holds the finger until the rider has moved on to the next line.
  void RideToNextLine() {
    const int from = rider->splineCounter;
    // Waits for both the counter to move and changedSpline to be set, pressing again on any frame
    // without a finger down. The 2000 frames bound a ride that gets nowhere; the check after the
    // loop then fails.
    for (int f = 0; f < 2000 && (rider->splineCounter == from || !rider->changedSpline); ++f) {
      if (!engine->input().GetPointer()) Press();
      Step();
    }
    ASSERT_EQ(rider->splineCounter, from + 1);
  }

  ShowPathTrail* trail = nullptr;
};

TEST_F(GuideTrailTest, SetUpMakesHiddenTrackersAndShowsTheFirstTrailAfterATenthOfASecond) {
  BuildTrail({{4}, {4}});
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(Visible(i));
    EXPECT_LT(glm::distance(trail->trackers[static_cast<size_t>(i)]->transform().position(), LineStart(0)),
              1e-4f);
  }
  EXPECT_LT(glm::distance(trail->transform().position(), LineStart(0)), 1e-4f);
  EXPECT_FALSE(trail->trail01->activeSelf());
  EXPECT_FALSE(trail->trail02->activeSelf());
  // Three frames are 0.05 s and five more make 0.133 s, so the checks fall on either side of the
  // tenth.
  Step(3);
  EXPECT_FALSE(trail->trail01->activeSelf());
  Step(5);
  EXPECT_TRUE(trail->trail01->activeSelf());
  EXPECT_FALSE(trail->trail02->activeSelf());
}

TEST_F(GuideTrailTest, OneTrackerALaunchInTurnFromTheRidersPoint) {
  BuildTrail({{12}});
  Start();
  Step();
  ASSERT_EQ(trail->int_trackerCounter, 1);
  // The counter reads 2, 3, 4, 5, 1, 2. It may rest at 5, one past the last index; the launch
  // after that takes tracker 0 and leaves 1.
  for (int s = 1; s <= 6; ++s) {
    Step(61);  // strictly later than a second after the last launch
    EXPECT_EQ(trail->int_trackerCounter, s % 5 + 1) << "after " << s << " s";
  }
  // The sixth launch reused the first tracker.
  EXPECT_EQ(Guide(0)->splineRider.get(), rider);
  EXPECT_EQ(Guide(0)->splineNumber, 0);
}

TEST_F(GuideTrailTest, ALaunchedTrackerShowsAfterATenthRunsAheadAndHidesEightAhead) {
  // With the rider near 2.5, eight ahead is about 10.5, so a line of 12 lets the tracker hide
  // before the line runs out.
  BuildTrail({{12}});
  Start();
  Press();
  Step(30);  // the rider at 2.5
  Release();
  trail->nextTracker = 0;
  // Read before the step, because the launch moves the counter on; this is the index of the
  // tracker about to go.
  const int i = trail->int_trackerCounter;
  Step();
  GuideShowPathTrail* g = Guide(i);
  const float from = rider->distanceTravelled;
  EXPECT_NEAR(g->distanceTravelled, from, 0.06f);
  EXPECT_FALSE(Visible(i));
  Step(6);
  EXPECT_TRUE(Visible(i));
  // Runs at its own speed while the rider stands.
  Step(60);
  // 67 frames have run since the launch was forced: the launching one, then 6, then 60.
  EXPECT_NEAR(g->distanceTravelled - from, g->speedOfTrail * (67.0f / 60.0f), 0.1f);
  const eng::SplinePath* p = rider->splinePaths[0].get();
  EXPECT_LT(glm::distance(g->transform().position(), p->GetPointAtDistance(g->distanceTravelled)), 0.01f);
  // The limit must still lie ahead here, or the loop below would not see the tracker reach it.
  ASSERT_GT(rider->distanceTravelled + 8, g->distanceTravelled);
  for (int f = 0; f < 600 && Visible(i); ++f) Step();
  EXPECT_FALSE(Visible(i));
  EXPECT_NEAR(g->distanceTravelled, rider->distanceTravelled + 8, 0.1f);
  const float stopped = g->distanceTravelled;
  Step(20);  // well before its next launch
  EXPECT_EQ(g->distanceTravelled, stopped);
  EXPECT_FALSE(Visible(i));
}

TEST_F(GuideTrailTest, ALineChangeMovesTheMarkerSwapsTheTrailsAndHidesTheTrackers) {
  BuildTrail({{3}, {3}, {3}});
  Start();
  Step(70);
  // At least one tracker must be showing now, otherwise finding them hidden after the change would
  // prove nothing.
  ASSERT_TRUE(std::any_of(trail->trackers.begin(), trail->trackers.end(),
                          [](auto& t) { return t->transform().GetChild(0)->gameObject()->activeSelf(); }));
  for (int line = 1; line <= 2; ++line) {
    RideToNextLine();
    EXPECT_LT(glm::distance(trail->transform().position(), LineStart(line)), 1e-4f) << "line " << line;
    EXPECT_EQ(trail->trail01->activeSelf(), line % 2 == 0) << "line " << line;
    EXPECT_EQ(trail->trail02->activeSelf(), line % 2 == 1) << "line " << line;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Visible(i)) << "line " << line << " tracker " << i;
  }
}

TEST_F(GuideTrailTest, ATrackerLaunchedJustBeforeAChangeShowsAgainButStaysPut) {
  BuildTrail({{4}, {4}});
  Start();
  Press();
  while (rider->distanceTravelled < 4 - 0.2f) Step();
  ASSERT_EQ(rider->splineCounter, 0);
  // The rider is within 0.2 of the end and covers about 0.083 a frame, so the line changes before
  // the tenth of a second for showing is over.
  trail->nextTracker = 0;
  const int i = trail->int_trackerCounter;
  Step();
  ASSERT_EQ(Guide(i)->splineNumber, 0);
  for (int f = 0; f < 10 && !rider->changedSpline; ++f) Step();
  ASSERT_TRUE(rider->changedSpline);
  EXPECT_FALSE(Visible(i));
  Step(6);  // its pending show
  EXPECT_TRUE(Visible(i));
  const eng::vec3 at = trail->trackers[static_cast<size_t>(i)]->transform().position();
  const float d = Guide(i)->distanceTravelled;
  Step(20);
  // Compared exactly, since a tracker left on the old line must not move at all, even while
  // visible.
  EXPECT_EQ(trail->trackers[static_cast<size_t>(i)]->transform().position(), at);
  EXPECT_EQ(Guide(i)->distanceTravelled, d);
}

TEST_F(GuideTrailTest, TheMarkerGoesWhenBakingBegins) {
  BuildTrail({{2}});
  Start();
  for (int f = 0; f < 200 && gm->GamePhase() == 0; ++f) {
    if (!engine->input().GetPointer()) Press();
    Step();
    // The phase is asked again because the step may just have ended the painting, and then the
    // marker is allowed to be gone.
    if (gm->GamePhase() == 0) {
      ASSERT_TRUE(trail->gameObject()->activeSelf());
    }
  }
  ASSERT_EQ(gm->GamePhase(), 1);
  EXPECT_FALSE(trail->gameObject()->activeSelf());
  // No longer listening: a later line change elsewhere leaves it alone.
  const eng::vec3 at = trail->transform().position();
  // The drawing has a single line, so the change is announced by hand.
  SplineRiderControll::OnSplineChangedHandler.Invoke();
  EXPECT_EQ(trail->transform().position(), at);
}

}  // namespace
