// The bot plays a level of the game's own drawing, headless, in both modes,
// until baking begins; a frame of the result is rendered offscreen.
#include <cstdlib>
#include <filesystem>

#include "PaintingFixture.h"
#include "app/Bot.h"
#include "platform/physics/Physics.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Png.h"
#include "platform/render/Window.h"
#include "platform/services/EventLog.h"

namespace {

class BotTest : public game_test::PaintingFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // Frames the rider's speeds give for the drawing: hold-to-draw at `speed`
  // (doubled on the last line), glides at `goTONextSpline`.
  float HoldFrames() const {
    float seconds = 0;
    eng::vec3 end = rider->splinePaths[0]->GetPointAtDistance(0);
    for (size_t i = 0; i < rider->splinePaths.size(); ++i) {
      eng::SplinePath* p = rider->splinePaths[i].get();
      const bool last = i + 1 == rider->splinePaths.size();
      const float v = p->length() < 2 ? 2.5f : 5.0f;
      seconds += glm::distance(end, p->GetPointAtDistance(0)) / rider->goTONextSpline;
      seconds += p->length() / (last ? 2 * v : v);
      end = p->GetPointAtDistance(p->length());
    }
    return seconds * 60;
  }
};

TEST_P(BotTest, PaintsTheAppleUntilBakingBegins) {
  const bool finger = GetParam();
  Build(game_test::GameContent().GetTemplateRef("Apple_Spline"), finger);
  ASSERT_GT(rider->splinePaths.size(), 2u);
  const float expected = HoldFrames();
  app::Bot bot(*engine);
  int frames = 0;
  while (!bot.reachedPhaseOne() && !bot.stuck() && frames < 20000) {
    bot.BeforeFrame();
    Step();
    ++frames;
  }
  ASSERT_TRUE(bot.reachedPhaseOne()) << "stuck on line " << rider->splineCounter << " at "
                                     << rider->distanceTravelled;
  EXPECT_TRUE(gm->gameStarted);
  if (!finger) {
    EXPECT_NEAR(bot.phaseOneFrame(), expected, expected * 0.1f + 40);
  } else {
    // Faster than holding: 9.6 units a second on outlines, 12 on fills.
    EXPECT_LT(bot.phaseOneFrame(), expected * 1.1f + 60);
    EXPECT_GT(bot.phaseOneFrame(), expected * 0.3f);
  }
  std::printf("%s: phase 1 after %d frames (hold-to-draw speeds give %.0f)\n", finger ? "finger" : "hold",
              bot.phaseOneFrame(), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, BotTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FingerDrawing" : "HoldToDraw"; });

// Renders the pan mid-line and at the end of painting to PNGs in the build
// folder, and checks that the batter shows the line colours.
class PaintingPictureTest : public game_test::PaintingFixture {};

TEST_F(PaintingPictureTest, TheDrawingShowsOnThePanInItsColours) {
  renderer.reset();
  eng::WindowOptions o;
  o.width = 540;
  o.height = 960;
  o.hidden = true;
  std::string error;
  auto window = eng::GLWindow::Create(o, error);
  if (!window) GTEST_SKIP() << error;
  auto gl = std::make_unique<eng::GLRenderer>(*engine, *window);
  engine->input().screenSize({540, 960});
  Build(game_test::GameContent().GetTemplateRef("Apple_Spline"), false);
  auto pan = game_test::GameContent().FindTemplate("PanRig");
  if (pan) engine->scene().Add(pan->Build());
  camera->transform().position({0, 9, 4.5f});
  camera->transform().rotation(eng::LookRotation(eng::vec3(0, -9, -4.5f), eng::vec3(0, 0, -1)));
  camera->backgroundColor = eng::Color(0.96f, 0.9f, 0.78f);
  app::Bot bot(*engine);
  // Kept for a look when asked for, in a temporary folder otherwise.
  const char* keep = std::getenv("PANCAKE_PAINTING_SHOTS");
  const std::string dir = keep ? keep : std::filesystem::temp_directory_path().string();
  bool midShot = false;
  for (int f = 0; f < 6000 && !bot.reachedPhaseOne(); ++f) {
    bot.BeforeFrame();
    Step();
    if (!midShot && rider->splineCounter == 3) {
      midShot = true;
      ASSERT_TRUE(eng::SaveScreenshot(*gl, dir + "/painting_mid.png", error)) << error;
    }
  }
  ASSERT_TRUE(bot.reachedPhaseOne());
  ASSERT_TRUE(eng::SaveScreenshot(*gl, dir + "/painting_end.png", error)) << error;
  eng::Texture shot;
  ASSERT_TRUE(gl->ReadScreen(shot));
  // The apple's red batter covers its shape; the leaf is green, the outline
  // brown (cocoa, #8A5A36: light enough to show on the dark pan).
  int red = 0, green = 0, brown = 0;
  for (int i = 0; i < shot.width() * shot.height(); ++i) {
    const uint8_t* p = &shot.pixels()[static_cast<size_t>(i) * 4];
    const int r = p[0], g = p[1], b = p[2];
    if (r > g + 60 && r > b + 60) ++red;
    if (g > r + 40 && g > b + 30) ++green;
    if (r > 100 && r < 175 && g > 60 && g < 115 && b < 80 && r > b + 50 && r > g + 25 && r < g + 60) ++brown;
  }
  EXPECT_GT(red, 40000);
  EXPECT_GT(green, 1500);
  EXPECT_GT(brown, 2000);
}

}  // namespace

namespace {

// A standing obstacle on the first of two straight lines, taken away later.
// `shape` gives it its collider and may place it anew, given the point just
// above the line where it stands and the direction across the line.
using ObstacleShape = void (*)(eng::GameObject& obstacle, const eng::vec3& at, const eng::vec3& across);

void PlainBox(eng::GameObject& g, const eng::vec3&, const eng::vec3&) {
  auto* box = g.AddComponent<eng::BoxCollider>();
  box->isTrigger = true;
  box->size = {0.3f, 0.5f, 0.6f};
}

class BotObstacleTest : public game_test::PaintingFixture {
 protected:
  void Level(ObstacleShape shape = PlainBox) {
    Build(game_test::LinesDrawing({{8}, {3}}));
    eng::SplinePath* path = rider->CurrentPath();
    const eng::vec3 at = path->GetPointAtDistance(4) + eng::vec3(0, 0.15f, 0);
    const eng::vec3 along = path->GetPointAtDistance(4.1f) - path->GetPointAtDistance(3.9f);
    const eng::vec3 across = glm::normalize(glm::cross(along, eng::vec3(0, 1, 0)));
    auto g = std::make_unique<eng::GameObject>("Obstacle");
    g->tag = "Enemy";
    g->transform().position(at);
    shape(*g, at, across);
    obstacle = engine->scene().Add(std::move(g));
    eng::EventLog::Get().Clear();
  }
  int Hits() const {
    int n = 0;
    for (auto& l : eng::EventLog::Get().lines()) n += l["event"] == "HeavyImpact";
    return n;
  }
  eng::GameObject* obstacle = nullptr;
};

struct ObstacleCase {
  const char* name;
  ObstacleShape shape;
};

class CarefulBotTest : public BotObstacleTest, public ::testing::WithParamInterface<ObstacleCase> {};

// The look-out must see the obstacle however its collider is shaped, turned,
// scaled or set off from its object.
TEST_P(CarefulBotTest, TheCarefulBotWaitsShortOfTheObstacleUntilTheWayIsClear) {
  Level(GetParam().shape);
  app::Bot bot(*engine);
  int waited = 0;
  for (int f = 0; f < 3000 && !bot.reachedPhaseOne() && !bot.stuck(); ++f) {
    bot.BeforeFrame();
    Step();
    if (obstacle->activeSelf() && gm->gameStarted && !engine->input().GetPointer() &&
        rider->distanceTravelled > 1)
      ++waited;
    if (waited == 100 && obstacle->activeSelf()) {
      EXPECT_LT(rider->distanceTravelled, 4 - 0.3f) << "stopped short of the obstacle";
      obstacle->SetActive(false);
    }
  }
  EXPECT_EQ(waited, 100);
  EXPECT_TRUE(bot.reachedPhaseOne());
  EXPECT_EQ(Hits(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CarefulBotTest,
    // Except for the plain box and the one beside the line, each object
    // stands well aside of the line and only its collider reaches across it.
    ::testing::Values(ObstacleCase{"Box", PlainBox},
                      ObstacleCase{"TurnedScaledBox",
                                   [](eng::GameObject& g, const eng::vec3& at, const eng::vec3& across) {
                                     g.transform().position(at + across * 2.0f);
                                     g.transform().rotation(glm::rotation(eng::vec3(1, 0, 0), across));
                                     g.transform().localScale({2, 1, 1});
                                     auto* box = g.AddComponent<eng::BoxCollider>();
                                     box->isTrigger = true;
                                     box->size = {2.5f, 0.5f, 0.3f};  // 5 long across the line
                                   }},
                      ObstacleCase{"BallSetOff",
                                   [](eng::GameObject& g, const eng::vec3& at, const eng::vec3& across) {
                                     g.transform().position(at + across * 1.5f + eng::vec3(0, 0.5f, 0));
                                     g.transform().localScale(eng::vec3(0.5f));
                                     auto* ball = g.AddComponent<eng::SphereCollider>();
                                     ball->isTrigger = true;
                                     ball->center = (-across * 1.5f - eng::vec3(0, 0.5f, 0)) * 2.0f;
                                     ball->radius = 0.6f;
                                   }},
                      // Its near face a little closer to the line than a
                      // probe reaches: the dispenser would brush it.
                      ObstacleCase{"BoxBesideTheLine",
                                   [](eng::GameObject& g, const eng::vec3& at, const eng::vec3& across) {
                                     g.transform().position(at + across * (0.3f + 0.4f));
                                     PlainBox(g, at, across);
                                   }},
                      ObstacleCase{"PartOfAPlainObject",
                                   [](eng::GameObject& g, const eng::vec3&, const eng::vec3&) {
                                     g.tag = "Untagged";
                                     auto part = std::make_unique<eng::GameObject>("Blade");
                                     part->tag = "Enemy";
                                     PlainBox(*part, {}, {});
                                     g.AddChild(std::move(part));
                                   }},
                      ObstacleCase{"Capsule",
                                   [](eng::GameObject& g, const eng::vec3&, const eng::vec3&) {
                                     auto* capsule = g.AddComponent<eng::CapsuleCollider>();
                                     capsule->isTrigger = true;
                                     capsule->radius = 0.2f;
                                     capsule->height = 0.6f;
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the look-out means, asked the slow way: the physics at every probe.
bool EveryProbeAsked(const SplineRiderControll& rider) {
  const eng::SplinePath* path = rider.CurrentPath();
  const float from = std::max(0.0f, rider.distanceTravelled - app::Bot::kLookBehind);
  const float to =
      std::min(path->length(), rider.distanceTravelled + rider.speed * app::Bot::kLookAheadSeconds + 0.2f);
  for (float d = from; d <= to + 1e-4f; d += app::Bot::kProbeStep)
    for (eng::Collider* c : eng::Physics::OverlapSphere(
             path->GetPointAtDistance(d, eng::EndOfPathInstruction::Stop), app::Bot::kProbeRadius))
      if (c->enabled() && c->gameObject()->CompareTag("Enemy")) return true;
  return false;
}

// The look-out leaves out what cannot be near before it asks the physics;
// swept along, across and round the stretch it looks along, a box and a ball
// must get the answers the physics gives at every probe.
TEST_F(BotObstacleTest, TheLookOutAnswersAsTheProbesDoWhereverTheObstacleStands) {
  Level();
  app::Bot standing(*engine);
  rider->distanceTravelled = 1;
  eng::SplinePath* path = rider->CurrentPath();
  const eng::vec3 along = glm::normalize(path->GetPointAtDistance(2) - path->GetPointAtDistance(1));
  const eng::vec3 across = glm::normalize(glm::cross(along, eng::vec3(0, 1, 0)));
  int seen = 0, clear = 0;
  for (const bool ball : {false, true}) {
    if (ball) {
      obstacle->GetComponent<eng::BoxCollider>()->enabled(false);
      obstacle->AddComponent<eng::SphereCollider>()->radius = 0.3f;
    }
    for (const float turn : {0.0f, 40.0f})
      for (float at = 0; at <= 4; at += 0.05f)
        for (const float aside : {0.0f, 0.4f, 0.65f, 0.8f, 1.0f}) {
          obstacle->transform().position(path->GetPointAtDistance(at) + across * aside +
                                         eng::vec3(0, 0.15f, 0));
          obstacle->transform().rotation(glm::angleAxis(glm::radians(turn), eng::vec3(0, 1, 0)));
          const bool expected = EveryProbeAsked(*rider);
          // The rider stands, so `standing` keeps its probes; a new bot places them.
          ASSERT_EQ(standing.ObstacleAhead(*rider), expected)
              << (ball ? "ball" : "box") << " turned " << turn << " at " << at << " aside " << aside;
          ASSERT_EQ(app::Bot(*engine).ObstacleAhead(*rider), expected)
              << (ball ? "ball" : "box") << " turned " << turn << " at " << at << " aside " << aside;
          ++(expected ? seen : clear);
        }
  }
  EXPECT_GT(seen, 50);
  EXPECT_GT(clear, 50);
}

// The look-out keeps its probes while the rider stands; they must follow the
// line when it moves, and obstacles are seen where they stand now.
TEST_F(BotObstacleTest, TheCarefulBotSeesAnObstacleThatMovesIntoTheWay) {
  Level();
  const eng::vec3 at = obstacle->transform().position();
  obstacle->transform().position(at + eng::vec3(0, 0, 20));
  app::Bot bot(*engine);
  int waited = 0;
  for (int f = 0; f < 3000 && !bot.reachedPhaseOne() && !bot.stuck(); ++f) {
    bot.BeforeFrame();
    Step();
    if (rider->distanceTravelled > 1 && obstacle->transform().position() != at)
      obstacle->transform().position(at);
    if (obstacle->activeSelf() && gm->gameStarted && !engine->input().GetPointer() &&
        rider->distanceTravelled > 1)
      ++waited;
    if (waited == 60 && obstacle->activeSelf()) {
      EXPECT_LT(rider->distanceTravelled, 4 - 0.3f) << "stopped short of the obstacle";
      obstacle->SetActive(false);
    }
  }
  EXPECT_EQ(waited, 60);
  EXPECT_TRUE(bot.reachedPhaseOne());
  EXPECT_EQ(Hits(), 0);
}

TEST_F(BotObstacleTest, TheCarefulBotGoesOnWhenTheLineMovesAwayFromTheObstacle) {
  Level();
  app::Bot bot(*engine);
  int waited = 0, liftedAfterTheMove = 0;
  bool moved = false;
  for (int f = 0; f < 3000 && !bot.reachedPhaseOne() && !bot.stuck(); ++f) {
    bot.BeforeFrame();
    Step();
    const bool lifted = gm->gameStarted && !engine->input().GetPointer() && rider->distanceTravelled > 1;
    if (!moved) {
      waited = lifted ? waited + 1 : 0;
      if (waited == 30) {
        // The lines' parent, not the line itself: a move above it counts too.
        eng::Transform& lines = *rider->CurrentPath()->transform().parent();
        lines.position(lines.position() + eng::vec3(0, 0, 3));
        moved = true;
      }
    } else if (lifted && rider->splineCounter == 0) {
      ++liftedAfterTheMove;
    }
  }
  ASSERT_TRUE(moved) << "never waited for the obstacle";
  EXPECT_LE(liftedAfterTheMove, 3) << "still waits for an obstacle the line no longer passes";
  EXPECT_TRUE(bot.reachedPhaseOne());
  EXPECT_EQ(Hits(), 0);
}

TEST_F(BotObstacleTest, TheCarelessBotRunsIntoItAndLiftsTheFingerAfterTheHit) {
  Level();
  app::Bot bot(*engine, true);
  int blockedWhileHeld = 0;
  for (int f = 0; f < 3000 && !bot.reachedPhaseOne() && !bot.stuck(); ++f) {
    bot.BeforeFrame();
    Step();
    blockedWhileHeld = rider->resetByLettingGo && engine->input().GetPointer() ? blockedWhileHeld + 1 : 0;
    ASSERT_LE(blockedWhileHeld, 2) << "lifts at once when blocked";
    if (Hits() > 0) obstacle->SetActive(false);
  }
  EXPECT_EQ(Hits(), 1);
  EXPECT_TRUE(bot.reachedPhaseOne());
}

}  // namespace
