#include "ui/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "phases/AnimateMe.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Selectable.h"

namespace synth = eng::synth;

namespace {

// Each effect: a few layers of tone and noise shaped by an envelope.
synth::Buffer Squeeze() {
  // Thick batter pushed through a nozzle: low, soft noise with a slow wobble.
  auto b = synth::Noise(0.9f, 11);
  synth::Filter(b, 700);
  synth::Filter(b, 700);
  for (size_t i = 0; i < b.size(); ++i) b[i] *= 0.7f + 0.3f * std::sin(static_cast<float>(i) * 0.0011f);
  auto gurgle = synth::Tone(95, 120, 0.9f, synth::Wave::Triangle);
  synth::Filter(gurgle, 400);
  synth::Gain(gurgle, 0.08f);
  synth::Layer(b, gurgle);
  synth::MakeLoopable(b, 0.15f);
  synth::Normalise(b, 0.22f);
  return b;
}
synth::Buffer Pop() {
  auto b = synth::Tone(950, 260, 0.09f);
  synth::Envelope(b, 0.002f, 0.08f);
  synth::Normalise(b, 0.5f);
  return b;
}
synth::Buffer Splat() {
  auto b = synth::Noise(0.28f, 23);
  synth::Filter(b, 1400);
  synth::Envelope(b, 0.003f, 0.26f);
  auto thud = synth::Tone(190, 55, 0.16f);
  synth::Envelope(thud, 0.002f, 0.15f);
  synth::Gain(thud, 0.6f);
  synth::Layer(b, thud);
  synth::Normalise(b, 0.6f);
  return b;
}
synth::Buffer Sizzle() {
  // Hiss with crackles: high noise whose level jumps every few milliseconds.
  auto b = synth::Noise(1.4f, 37);
  synth::Filter(b, 2800, true);
  auto level = synth::Noise(1.4f, 41);
  constexpr size_t kChunk = 180;
  for (size_t i = 0; i < b.size(); ++i) {
    const float r = std::abs(level[(i / kChunk) * kChunk]);
    b[i] *= 0.35f + (r > 0.93f ? 1.2f : 0.4f * r);
  }
  synth::MakeLoopable(b, 0.2f);
  synth::Normalise(b, 0.18f);
  return b;
}
synth::Buffer Whoosh() {
  auto b = synth::Noise(0.42f, 53);
  synth::Filter(b, 1800);
  synth::Filter(b, 250, true);
  for (size_t i = 0; i < b.size(); ++i) {  // swells to the middle, then falls away
    const float t = static_cast<float>(i) / static_cast<float>(b.size());
    b[i] *= std::sin(3.14159f * t) * std::sin(3.14159f * t);
  }
  synth::Normalise(b, 0.45f);
  return b;
}
synth::Buffer Landing() {
  auto b = synth::Tone(150, 65, 0.2f);
  synth::Envelope(b, 0.004f, 0.19f);
  auto pat = synth::Noise(0.08f, 59);
  synth::Filter(pat, 900);
  synth::Envelope(pat, 0.002f, 0.07f);
  synth::Gain(pat, 0.5f);
  synth::Layer(b, pat);
  synth::Normalise(b, 0.5f);
  return b;
}
synth::Buffer StarTick() {
  auto b = synth::Tone(1900, 1800, 0.06f);
  auto over = synth::Tone(2850, 2700, 0.06f, synth::Wave::Triangle);
  synth::Gain(over, 0.25f);
  synth::Layer(b, over);
  synth::Envelope(b, 0.001f, 0.055f);
  synth::Normalise(b, 0.35f);
  return b;
}
synth::Buffer ChestOpen() {
  // A wooden creak, then a rising sparkle.
  auto b = synth::Tone(85, 140, 0.28f, synth::Wave::Square);
  synth::Filter(b, 600);
  synth::Envelope(b, 0.03f, 0.1f);
  synth::Gain(b, 0.5f);
  const float notes[] = {880, 1109, 1319, 1760};
  for (int i = 0; i < 4; ++i) {
    auto n = synth::Tone(notes[i], notes[i], 0.22f);
    synth::Envelope(n, 0.003f, 0.2f);
    synth::Gain(n, 0.5f);
    synth::Layer(b, n, 0.26f + 0.07f * static_cast<float>(i));
  }
  synth::Normalise(b, 0.5f);
  return b;
}
synth::Buffer WheelClick() {
  auto b = synth::Noise(0.015f, 61);
  synth::Filter(b, 2500, true);
  auto knock = synth::Tone(1300, 900, 0.02f);
  synth::Layer(b, knock);
  synth::Envelope(b, 0.0005f, 0.014f);
  synth::Normalise(b, 0.4f);
  return b;
}
synth::Buffer Tap() {
  auto b = synth::Tone(700, 520, 0.05f);
  synth::Envelope(b, 0.001f, 0.045f);
  synth::Normalise(b, 0.3f);
  return b;
}
synth::Buffer Confetti() {
  // A party popper's burst, then paper pieces as tiny ticks.
  auto b = synth::Noise(0.12f, 67);
  synth::Filter(b, 3000);
  synth::Envelope(b, 0.001f, 0.11f);
  auto when = synth::Noise(0.001f * 24, 71);
  for (size_t i = 0; i < 24; ++i) {
    const float r = std::abs(when[i]);
    auto tick = synth::Tone(1600 + 2000 * r, 1400 + 2000 * r, 0.03f);
    synth::Envelope(tick, 0.001f, 0.028f);
    synth::Gain(tick, 0.2f + 0.2f * r);
    synth::Layer(b, tick, 0.05f + 0.03f * static_cast<float>(i) + 0.02f * r);
  }
  synth::Normalise(b, 0.45f);
  return b;
}

}  // namespace

namespace {
// In the order MakeSounds adds them: confetti last, its presence meaning all are there.
constexpr std::pair<const char*, synth::Buffer (*)()> kEffects[] = {
    {GameSounds::kSqueeze, Squeeze},       {GameSounds::kPop, Pop},
    {GameSounds::kSplat, Splat},           {GameSounds::kSizzle, Sizzle},
    {GameSounds::kWhoosh, Whoosh},         {GameSounds::kLanding, Landing},
    {GameSounds::kStarTick, StarTick},     {GameSounds::kChestOpen, ChestOpen},
    {GameSounds::kWheelClick, WheelClick}, {GameSounds::kTap, Tap},
    {GameSounds::kConfetti, Confetti},
};
constexpr size_t kEffectCount = std::size(kEffects);

// The effects for the first audio service of the process are made on the
// workers ahead of time (a few milliseconds of arithmetic); a later one,
// which only tests make, has its own made on the spot. The noise has fixed
// seeds, so every one gets the same samples.
struct MadeSounds {
  std::array<synth::Buffer, kEffectCount> buffers;
  bool taken = false;
  eng::Jobs jobs{kEffectCount, [this](size_t i) { buffers[i] = kEffects[i].second(); }};
};
// Never freed: at exit a worker may still be making one.
MadeSounds& Made() {
  static auto* made = new MadeSounds;
  return *made;
}
}  // namespace

void GameSounds::PrepareSounds() { Made().jobs.Start(); }

void GameSounds::MakeSounds(eng::Audio& audio) {
  if (audio.Has(kConfetti)) return;
  MadeSounds& made = Made();
  for (size_t i = 0; i < kEffectCount; ++i) {
    made.jobs.Wait(i);
    audio.Add(kEffects[i].first, made.taken ? kEffects[i].second() : std::move(made.buffers[i]));
  }
  made.taken = true;
}

void GameSounds::Play(eng::Engine& engine, std::string_view name) {
  eng::Audio& audio = engine.audio();
  MakeSounds(audio);
  audio.Play(name);
}

bool GameSounds::SoundOn(eng::Engine& engine) { return engine.store().GetInt(kSoundOffKey) == 0; }

void GameSounds::SoundOn(eng::Engine& engine, bool on) {
  engine.store().SetInt(kSoundOffKey, on ? 0 : 1);
  engine.audio().muted(!on);
}

void GameSounds::ToggleSound() { SoundOn(engine(), !SoundOn(engine())); }

void GameSounds::Awake() {
  MakeSounds(engine().audio());
  engine().audio().muted(!SoundOn(engine()));
}

void GameSounds::OnEnable() {
  Listen(SplineRiderControll::OnSplineChangedHandler, &GameSounds::LineEnded);
  Listen(GameManager::OnPhaseTwoStartedHandler, &GameSounds::BakingStarted);
  Listen(AnimateMe::OnPancakeFlippingHandler, &GameSounds::FlipStarted);
  Listen(GameManager::OnPancakeFlippedHandler, &GameSounds::Flipped);
  Listen(GameManager::OnPhaseThreeStartedHandler, &GameSounds::LevelLeft);
  Listen(eng::Selectable::anyClicked, &GameSounds::InterfaceClicked);
}

// Loops end with the scene: a reload must not leave the pan sizzling.
void GameSounds::OnDisable() {
  eng::Audio& audio = engine().audio();
  audio.Loop(kSqueeze, false);
  audio.Loop(kSizzle, false);
  squeezing_ = false;
}

bool GameSounds::PaintFlowing() {
  std::erase_if(riders_, [](const eng::Ref<SplineRiderControll>& r) { return !r; });
  if (riders_.empty())
    for (SplineRiderControll* r : engine().scene().FindObjectsOfType<SplineRiderControll>())
      riders_.emplace_back(r);
  return std::any_of(riders_.begin(), riders_.end(), [](const eng::Ref<SplineRiderControll>& r) {
    eng::ParticleSystem* ps = r->drawParticleInUse.get();
    return r->isActiveAndEnabled() && ps && ps->emission.enabled;
  });
}

void GameSounds::LateUpdate() {
  const bool flowing = PaintFlowing();
  if (flowing != squeezing_) engine().audio().Loop(kSqueeze, flowing);
  squeezing_ = flowing;
}

void GameSounds::LineEnded() { Play(engine(), kPop); }
// The last line's end starts the baking rather than a next line.
void GameSounds::BakingStarted() {
  Play(engine(), kPop);
  engine().audio().Loop(kSizzle, true);
}
// The pan and the pancake each announce the same flip.
void GameSounds::FlipStarted() {
  engine().audio().Loop(kSizzle, false);
  const int frame = time().frameCount();
  if (frame != flipFrame_) Play(engine(), kWhoosh);
  flipFrame_ = frame;
}
void GameSounds::Flipped() { Play(engine(), kLanding); }
void GameSounds::LevelLeft() { engine().audio().Loop(kSizzle, false); }
void GameSounds::InterfaceClicked() { Play(engine(), kTap); }

void GameSounds::Register(eng::TypeRegistry& r) {
  r.Component<GameSounds>("GameSounds")
      .method("PlaySound", &GameSounds::PlaySound)
      .method("ToggleSound", &GameSounds::ToggleSound);
}
