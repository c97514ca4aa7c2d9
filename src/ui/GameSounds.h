#pragma once
// The game's sound effects: each one made in code (no sample files), ahead
// of time for the first scene, and the moments that play them. The
// component listens to the game-wide events (line ends, baking, the flip),
// follows the dispenser's paint for the squeeze loop and plays a tap for
// every interface click. Screens that come later call the static hooks:
// `GameSounds::Play(engine(), GameSounds::kStarTick)` per counted star,
// `kChestOpen`, `kWheelClick` per segment passing the pointer, `kConfetti`,
// `kSplat` on an obstacle hit.
//
// The sound switch is stored under "SoundOff" (1 = off; absent means on).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Audio;
class Engine;
}  // namespace eng
class SplineRiderControll;

class GameSounds : public eng::Behaviour {
 public:
  static constexpr const char* kSqueeze = "squeeze";  // loop while paint flows
  static constexpr const char* kPop = "pop";          // a line ends
  static constexpr const char* kSplat = "splat";      // an obstacle hits the rider
  static constexpr const char* kSizzle = "sizzle";    // loop while the pancake bakes
  static constexpr const char* kWhoosh = "whoosh";    // the flip starts
  static constexpr const char* kLanding = "landing";  // the flipped pancake lands
  static constexpr const char* kStarTick = "starTick";
  static constexpr const char* kChestOpen = "chestOpen";
  static constexpr const char* kWheelClick = "wheelClick";
  static constexpr const char* kTap = "tap";
  static constexpr const char* kConfetti = "confetti";
  static constexpr const char* kSoundOffKey = "SoundOff";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Plays one effect of the list above (by name, for bindings and
  // animation events too).
  static void Play(eng::Engine& engine, std::string_view name);
  void PlaySound(std::string name) { Play(engine(), name); }
  // The stored sound switch, applied to the engine's audio at once.
  static bool SoundOn(eng::Engine& engine);
  static void SoundOn(eng::Engine& engine, bool on);
  void ToggleSound();
  // Puts every effect into `audio` (once; later calls do nothing).
  static void MakeSounds(eng::Audio& audio);
  // Starts making the effects on the worker threads, so that the first
  // MakeSounds only takes them (start-up calls it while content loads).
  static void PrepareSounds();

  static void Register(eng::TypeRegistry& r);

 private:
  void LineEnded();
  void BakingStarted();
  void FlipStarted();
  void Flipped();
  void LevelLeft();
  void InterfaceClicked();
  bool PaintFlowing();

  std::vector<eng::Ref<SplineRiderControll>> riders_;
  bool squeezing_ = false;
  int flipFrame_ = -1;
};
