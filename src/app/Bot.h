#pragma once
// The automatic player. Called once a frame before Engine::Frame, it queues
// pointer events as a person would: presses the tap-to-play panel, touches
// the pan, holds the finger in hold-to-draw mode, and in finger-drawing mode
// drags along the screen projection of the current line just ahead of the
// rider, lifting the finger between lines; after baking it taps to flip.
// Like a person it lifts the finger while an obstacle is about to cross the
// dispenser's way (unless careless) and after every hit, which blocks the
// rider until the finger is lifted.
// In the colour-pick variants it taps a colour button where it shows on
// screen, by its colour policy (the design colour or a random one), and the
// go-on button at a group's later lines, before painting the line.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace eng {
class SplinePath;
}
class GameManager;
class PickColorForPancake;
class SplineRiderControll;

namespace app {

enum class ColourPolicy { Design, Random };

// "design" or "random"; false for anything else.
bool ParseColourPolicy(const std::string& text, ColourPolicy& out);

class Bot {
 public:
  explicit Bot(eng::Engine& engine, bool careless = false, ColourPolicy colours = ColourPolicy::Design);
  void BeforeFrame();

  // Painting finished: the level reached phase 1 (baking) at least once.
  bool reachedPhaseOne() const { return phaseOneFrame_ >= 0; }
  int phaseOneFrame() const { return phaseOneFrame_; }
  // No progress for a long while.
  bool stuck() const { return stuckFrames_ > kStuckFrames; }
  int frames() const { return frames_; }

  static constexpr int kStuckFrames = 900;
  // How long a person looks at the colour buttons before tapping one.
  static constexpr int kColourReadFrames = 20;
  // A careful bot that has waited this long paints on anyway (a chaser may
  // never leave the way).
  static constexpr int kMaxWaitFrames = 150;

  // The look-out: an "Enemy" collider touching one of the probes, balls
  // every kProbeStep along the current line from kLookBehind behind the
  // rider to what it covers in kLookAheadSeconds (and a little more) ahead.
  bool ObstacleAhead(const SplineRiderControll& rider) const;
  // Each probe is a ball a bit wider than the dispenser's trigger.
  static constexpr float kLookAheadSeconds = 0.3f, kLookBehind = 0.1f, kProbeStep = 0.2f,
                         kProbeRadius = 0.45f;

 private:
  void Down(eng::vec2 at);
  void Move(eng::vec2 at);
  void Up();
  SplineRiderControll* Rider() const;
  // Walks the scene for the "Enemy" colliders when a collider was made since
  // the last walk.
  void GatherEnemies() const;
  // Fills shapes_ with the shapes of the enabled enemies as they stand now;
  // false when some enemy's shape is not known here, so that every probe
  // must be asked.
  bool PlaceEnemies() const;
  // Fills order_ with the probes (all of which lie in the box [lo, hi]
  // shrunk by their radius) that an enemy's shape may touch, nearest first,
  // for the physics to tell for sure.
  void ProbesNearEnemies(const eng::vec3& lo, const eng::vec3& hi) const;
  // Probes every kProbeStep along the line from `from` up to `last`, and
  // the box round them; kept while the stretch and the line stand.
  void PlaceProbes(const eng::SplinePath& path, float from, float last) const;
  bool ProbesStand(const eng::SplinePath& path, float from, float last) const;
  std::string PathOf(const eng::GameObject* g) const;
  // The colour buttons: true while they are up (the painter rests).
  bool PickColour(GameManager& gm);

  eng::Engine& engine_;
  bool held_ = false;
  eng::vec2 at_{0.0f};
  int frames_ = 0;
  int phaseOneFrame_ = -1;
  int stuckFrames_ = 0;
  float lastProgress_ = -1;
  int lastPress_ = -1000;
  bool flipTapped_ = false;
  float fingerAt_ = 0;  // the finger's distance along the current line
  bool careless_;
  int waitFrames_ = 0;     // frames spent waiting for the way to clear
  int stalledFrames_ = 0;  // frames the finger has stood at its greatest lead
  static constexpr int kStalledFrames = 20;
  ColourPolicy colours_;
  int colourFrames_ = 0;       // frames the colour buttons have been up
  bool colourTapped_ = false;  // the finger is down on a colour button
  std::minstd_rand pickRandom_;
  // Looked up again only when the world or the scene changes.
  mutable eng::Ref<eng::GameObject> riderWorld_;
  mutable eng::Ref<SplineRiderControll> rider_;
  eng::Ref<PickColorForPancake> pick_;
  // Kept from frame to frame so the obstacle look-out allocates nothing.
  mutable std::vector<eng::vec3> probes_;
  mutable eng::vec3 probesLo_{0.0f}, probesHi_{0.0f};
  // What probes_ were placed for: a line (its vertices and its placement)
  // and a stretch along it. While the bot waits for the way to clear the
  // rider stands, and the probes with it.
  struct ProbeWindow {
    eng::Ref<eng::SplinePath> path;
    uint64_t vertices = 0, placement = 0;
    float from = 0, last = -1;
  };
  mutable ProbeWindow probesFor_;
  mutable std::vector<eng::Collider*> hits_;
  mutable std::vector<std::pair<float, size_t>> order_;
  mutable std::vector<float> nearest_;  // per probe, to the nearest obstacle's shape
  // The scene's "Enemy" colliders, gathered again after a new collider. The
  // kind of a collider never changes.
  struct Enemy {
    eng::Ref<eng::Collider> collider;
    eng::Collider::Kind kind;
  };
  mutable std::vector<Enemy> enemies_;
  mutable uint64_t enemiesAt_ = ~0ull;
  // An enabled enemy's box or ball, placed as the physics places it this
  // frame, and the box around it with some slack.
  struct Shape {
    const eng::Collider* collider;  // for this frame only
    bool ball;
    eng::vec3 centre;
    eng::mat3 axes;  // a box's turned axes
    eng::vec3 half;  // a box's half size
    float radius;    // a ball's
    eng::vec3 lo, hi;
  };
  mutable std::vector<Shape> shapes_;
};

}  // namespace app
