// The game's sounds at their moments, read from the engine's record: the
// real scene played by the bot through one level, interface clicks, and the
// stored sound switch.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Autoplay.h"
#include "app/Setup.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "platform/anim/AnimSystem.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/services/ConsentRecord.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "ui/GameSounds.h"

namespace {

class GameSoundsTest : public game_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    anim = std::make_unique<eng::AnimSystem>(*engine);
  }
  void Boot() {
    Consented();
    LoadGameScene();
  }
  eng::Audio& audio() { return engine->audio(); }
  // The record without the interface taps, as names with loops marked "+".
  std::vector<std::string> Record() const {
    std::vector<std::string> r;
    for (const auto& p : engine->audio().played()) r.push_back(p.loop ? "+" + p.name : p.name);
    return r;
  }
  static long Count(const std::vector<std::string>& r, const std::string& n) {
    return std::count(r.begin(), r.end(), n);
  }
  static long First(const std::vector<std::string>& r, const std::string& n) {
    return std::find(r.begin(), r.end(), n) - r.begin();
  }
};

TEST_F(GameSoundsTest, ALevelSqueezesPopsSizzlesWhooshesAndLands) {
  Boot();
  auto* rider = engine->scene().FindObjectOfType<SplineRiderControll>();
  ASSERT_NE(rider, nullptr);
  const long lines = static_cast<long>(rider->splinePaths.size());
  EXPECT_TRUE(audio().played().empty());

  app::Autoplay autoplay(*engine, 1);
  bool squeezedWhilePainting = false, quietWhileBaking = true;
  for (int f = 0; f < 20000 && !autoplay.done() && !autoplay.stuck(); ++f) {
    autoplay.BeforeFrame();
    Step();
    GameManager* gm = GameManager::_Ins();
    if (!gm) continue;
    if (gm->GamePhase() == 0 && audio().Looping(GameSounds::kSqueeze)) squeezedWhilePainting = true;
    if (gm->GamePhase() >= 1 && audio().Looping(GameSounds::kSqueeze)) quietWhileBaking = false;
  }
  ASSERT_TRUE(autoplay.done());
  const auto r = Record();
  EXPECT_TRUE(squeezedWhilePainting);
  EXPECT_TRUE(quietWhileBaking);
  EXPECT_EQ(Count(r, "pop"), lines);  // each line end, the last one included
  EXPECT_EQ(Count(r, "+sizzle"), 1);
  EXPECT_EQ(Count(r, "whoosh"), 1);
  EXPECT_EQ(Count(r, "landing"), 1);
  EXPECT_LT(First(r, "+squeeze"), First(r, "pop"));
  EXPECT_LT(First(r, "pop"), First(r, "+sizzle"));
  EXPECT_LT(First(r, "+sizzle"), First(r, "whoosh"));
  EXPECT_LT(First(r, "whoosh"), First(r, "landing"));
  EXPECT_FALSE(audio().Looping(GameSounds::kSizzle));  // the flip ends the sizzle
  EXPECT_FALSE(audio().Looping(GameSounds::kSqueeze));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The squeeze follows the paint: on while the finger paints, off the frame
// the finger lifts, on again with the next stroke.
TEST_F(GameSoundsTest, TheSqueezeStartsAndStopsWithThePaint) {
  Boot();
  auto pointer = [&](eng::InputEvent::Type type) {
    eng::InputEvent e;
    e.type = type;
    e.position = {270, 400};
    engine->input().Queue(e);
  };
  EXPECT_FALSE(audio().Looping(GameSounds::kSqueeze));
  for (int stroke = 0; stroke < 2; ++stroke) {
    pointer(eng::InputEvent::Type::PointerDown);
    Step(20);
    EXPECT_TRUE(audio().Looping(GameSounds::kSqueeze)) << "stroke " << stroke;
    pointer(eng::InputEvent::Type::PointerUp);
    Step(2);
    EXPECT_FALSE(audio().Looping(GameSounds::kSqueeze)) << "stroke " << stroke;
  }
  EXPECT_EQ(Count(Record(), "+squeeze"), 2);
}

TEST_F(GameSoundsTest, EveryInterfaceClickTaps) {
  Boot();
  auto* go = engine->scene().Add(std::make_unique<eng::GameObject>("Button"));
  auto* button = go->AddComponent<eng::Button>();
  auto* toggle = go->AddComponent<eng::Toggle>();
  button->Click();
  toggle->OnPointerClick({});
  button->interactable = false;
  button->Click();  // a dead button makes no sound
  EXPECT_EQ(Record(), (std::vector<std::string>{"tap", "tap"}));
}

TEST_F(GameSoundsTest, TheSoundSwitchIsStoredMutesAtOnceAndHoldsAfterAReload) {
  Boot();
  EXPECT_TRUE(GameSounds::SoundOn(*engine));  // absent key: sound on
  GameSounds::SoundOn(*engine, false);
  EXPECT_EQ(store().GetInt(GameSounds::kSoundOffKey), 1);
  EXPECT_TRUE(audio().muted());
  GameSounds::Play(*engine, GameSounds::kStarTick);
  EXPECT_TRUE(audio().played().empty());

  audio().muted(false);  // a fresh scene reads the stored switch again
  ASSERT_TRUE(engine->LoadSceneNow(0));
  Step(2);
  EXPECT_TRUE(audio().muted());

  auto* sounds = engine->scene().FindObjectOfType<GameSounds>();
  ASSERT_NE(sounds, nullptr);
  sounds->ToggleSound();
  EXPECT_TRUE(GameSounds::SoundOn(*engine));
  EXPECT_EQ(store().GetInt(GameSounds::kSoundOffKey), 0);
  EXPECT_FALSE(audio().muted());
}

// The hooks for the screens: every named effect exists and has sound in it.
TEST_F(GameSoundsTest, EveryNamedEffectIsMadeAndAudible) {
  for (const char* name :
       {GameSounds::kSqueeze, GameSounds::kPop, GameSounds::kSplat, GameSounds::kSizzle, GameSounds::kWhoosh,
        GameSounds::kLanding, GameSounds::kStarTick, GameSounds::kChestOpen, GameSounds::kWheelClick,
        GameSounds::kTap, GameSounds::kConfetti}) {
    SCOPED_TRACE(name);
    audio().StopAll();
    GameSounds::Play(*engine, name);
    const float seconds = audio().Length(name);
    EXPECT_GT(seconds, 0.01f);
    EXPECT_LT(seconds, 2.0f);  // short effects
    std::vector<float> out(static_cast<size_t>(seconds * eng::Audio::kRate), 0.0f);
    audio().Mix(out.data(), static_cast<int>(out.size()));
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 0.7f);  // headroom for a few at once
  }
  EXPECT_TRUE(errors.empty());
}

// The first audio service takes the effects made on the workers, a later
// one makes its own: each name must get its own effect, the same in both.
TEST(GameSoundsMade, EachNameGetsItsOwnEffectInEveryAudio) {
  GameSounds::PrepareSounds();
  eng::Audio first, second;
  GameSounds::MakeSounds(first);
  GameSounds::MakeSounds(second);
  const struct {
    const char* name;
    float seconds;  // as each effect is built, loops less their cross-fade
  } effects[] = {
      {GameSounds::kSqueeze, 0.75f},  {GameSounds::kPop, 0.09f},       {GameSounds::kSplat, 0.28f},
      {GameSounds::kSizzle, 1.2f},    {GameSounds::kWhoosh, 0.42f},    {GameSounds::kLanding, 0.2f},
      {GameSounds::kStarTick, 0.06f}, {GameSounds::kChestOpen, 0.69f}, {GameSounds::kWheelClick, 0.02f},
      {GameSounds::kTap, 0.05f},      {GameSounds::kConfetti, 0.78f}};
  for (const auto& e : effects) {
    SCOPED_TRACE(e.name);
    EXPECT_NEAR(first.Length(e.name), e.seconds, 0.015f);
    EXPECT_EQ(first.Length(e.name), second.Length(e.name));
  }
  // The same samples: both mixes of a played effect agree to the bit.
  first.Play(GameSounds::kSplat);
  second.Play(GameSounds::kSplat);
  std::vector<float> a(4096, 0.0f), b(4096, 0.0f);
  first.Mix(a.data(), 4096);
  second.Mix(b.data(), 4096);
  EXPECT_EQ(a, b);
}

}  // namespace
