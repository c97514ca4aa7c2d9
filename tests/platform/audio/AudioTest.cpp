// The sound service: the record of what played, mixing, loops, muting, the
// voice limit, and silence (never an error) when no device opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using eng::Audio;

// Returns the largest absolute sample. A result of exactly 0 therefore proves the whole buffer
// silent, which the tests below use to show that nothing was mixed. An empty buffer gives 0 as
// well.
float Peak(const std::vector<float>& b) {
  float m = 0;
  for (float s : b) m = std::max(m, std::abs(s));
  return m;
}

class AudioTest : public ::testing::Test {
 protected:
  // The sink keeps the text of whatever is logged above Info level, so a test can demand silence
  // in the log or check a warning's words. It captures this fixture, so TearDown has to remove it
  // before the fixture goes away.
  void SetUp() override {
    sink = eng::Log::AddSink([this](eng::LogLevel l, std::string_view t) {
      if (l != eng::LogLevel::Info) problems.emplace_back(t);
    });
    // Constant samples make a mix easy to predict: the value heard is 0.25 or 0.1 times the
    // volume, wherever in the sound it is taken.
    audio.Add("beep", std::vector<float>(100, 0.25f));
    audio.Add("hum", std::vector<float>(50, 0.1f));
  }
  void TearDown() override { eng::Log::RemoveSink(sink); }
  std::vector<float> Mix(int frames) {
    // The buffer starts at zero, so what comes back is the mixer's work alone. The call also moves
    // the voices on by that many frames.
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    audio.Mix(out.data(), frames);
    return out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& p : audio.played()) n.push_back(p.name);
    return n;
  }
  Audio audio;
  std::vector<std::string> problems;
  int sink = 0;
};

TEST_F(AudioTest, OneShotIsRecordedMixedOnceAndThenSilent) {
  audio.Play("beep", 0.5f);
  EXPECT_EQ(Names(), std::vector<std::string>{"beep"});
  EXPECT_FALSE(audio.played()[0].loop);
  const auto first = Mix(100);
  // 0.25 at volume 0.5 gives 0.125. Index 99 is the last sample of the sound, so the next mix
  // starts past its end and must be silent.
  EXPECT_FLOAT_EQ(first[0], 0.125f);
  EXPECT_FLOAT_EQ(first[99], 0.125f);
  EXPECT_EQ(Peak(Mix(100)), 0.0f);
  EXPECT_TRUE(problems.empty());
}

TEST_F(AudioTest, OverlappingSoundsAddUpAndTheSumIsClipped) {
  audio.Add("loud", std::vector<float>(10, 0.8f));
  audio.Play("loud");
  audio.Play("loud");
  // 0.8 + 0.8 is 1.6, which is held to 1.0.
  EXPECT_FLOAT_EQ(Mix(10)[0], 1.0f);
}

TEST_F(AudioTest, LoopRunsPastItsLengthUntilSwitchedOff) {
  audio.Loop("hum", true);
  audio.Loop("hum", true);  // already on: neither a second voice nor a second record
  EXPECT_TRUE(audio.Looping("hum"));
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_TRUE(audio.played()[0].loop);
  // 180 frames of a 50-sample loop are three whole passes and 30 samples of a fourth, so index 179
  // lies well past two seams.
  const auto out = Mix(180);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[179], 0.1f);
  audio.Loop("hum", false);
  EXPECT_FALSE(audio.Looping("hum"));
  EXPECT_EQ(Peak(Mix(50)), 0.0f);
}

TEST_F(AudioTest, MutedPlaysAndRecordsNothingAndResumesLoopsWhenUnmuted) {
  audio.Loop("hum", true);
  // Muting silences the loop but does not forget it. The beep asked for meanwhile is dropped, not
  // postponed: it is missing from the record even after unmuting.
  audio.muted(true);
  audio.Play("beep");
  EXPECT_EQ(Peak(Mix(50)), 0.0f);
  EXPECT_EQ(Names(), std::vector<std::string>{"hum"});
  audio.muted(false);
  // Unmuting starts the loop afresh, and that start is recorded like the first one.
  EXPECT_EQ(Names(), (std::vector<std::string>{"hum", "hum"}));
  EXPECT_FLOAT_EQ(Mix(10)[0], 0.1f);
  audio.StopAll();
  EXPECT_EQ(Peak(Mix(10)), 0.0f);
}

TEST_F(AudioTest, UnknownNameWarnsAndPlaysNothing) {
  audio.Play("nope");
  audio.Loop("nope", true);
  EXPECT_TRUE(audio.played().empty());
  EXPECT_FALSE(audio.Looping("nope"));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "audio: no sound named \"nope\"");
}

// Without a device nothing drains the voices; a burst must not pile up.
TEST_F(AudioTest, OneShotVoicesAreCappedSoABurstCannotPileUp) {
  audio.Add("tiny", std::vector<float>(10, 0.01f));
  for (int i = 0; i < 40; ++i) audio.Play("tiny");
  EXPECT_EQ(audio.played().size(), 40u);
  // One frame adds up one sample from each live voice, so the sum counts the voices. The record
  // above still holds all 40 plays, as the cap limits voices and not the record.
  EXPECT_NEAR(Mix(1)[0], 0.01f * Audio::kMaxVoices, 1e-5f);
}

TEST(AudioEngine, RecordCarriesTheGameTimeOfEachSound) {
  eng::Engine engine;
  eng::Audio& audio = engine.audio();
  EXPECT_FALSE(audio.hasDevice());
  audio.Add("tick", {0.5f});
  // 30 frames of 1/60 s bring the game clock to 0.5 s.
  for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.0f);
  audio.Play("tick");
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_NEAR(audio.played()[0].time, 0.5, 1e-6);
}

// A machine without sound is the normal case of tests and servers: a failed
// open is silence with an informational line, never a warning or an error.
TEST(AudioDevice, MissingDeviceIsSilentWithoutAnError) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> problems;
  const int sink = eng::Log::AddSink([&](eng::LogLevel l, std::string_view t) {
    if (l != eng::LogLevel::Info) problems.emplace_back(t);
  });
  {
    // The inner scope destroys the Audio while the sink still listens, so a warning logged on
    // closing would be caught too.
    Audio audio;
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.hasDevice());
    audio.Add("beep", {0.5f});
    audio.Play("beep");
    EXPECT_EQ(audio.played().size(), 1u);
  }
  eng::Log::RemoveSink(sink);
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(problems.empty());
}

TEST(AudioDevice, DummyDriverOpensAndDrainsOneShots) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Audio audio;
  const bool open = audio.OpenDevice();
  unsetenv("SDL_AUDIODRIVER");
  if (!open) GTEST_SKIP() << "this SDL has no dummy audio driver";
  EXPECT_TRUE(audio.hasDevice());
  audio.Add("beep", std::vector<float>(200, 0.5f));
  audio.Play("beep");
  float left = 1;
  // Waits for the device thread to play the sound out, for roughly a second at most. Starting left
  // at 1 lets the loop run at least once.
  for (int i = 0; i < 100 && left > 0; ++i) {
    SDL_Delay(10);
    float out = 0;
    audio.Mix(&out, 1);  // takes one sample too; what is left drains on the device thread
    left = out;
  }
  EXPECT_EQ(left, 0.0f);
}

TEST(Synth, ToneHasItsPitchAndEnvelopeEndsInSilence) {
  auto b = eng::synth::Tone(441, 441, 1.0f);
  ASSERT_EQ(b.size(), static_cast<size_t>(Audio::kRate));
  int rising = 0;
  // Counts the steps from negative to non-negative, one per cycle. Over one second that is the
  // pitch in hertz.
  for (size_t i = 1; i < b.size(); ++i) rising += (b[i - 1] < 0 && b[i] >= 0) ? 1 : 0;
  EXPECT_NEAR(rising, 441, 2);
  eng::synth::Envelope(b, 0.01f, 0.2f);
  EXPECT_EQ(b[0], 0.0f);
  EXPECT_LT(std::abs(b.back()), 1e-3f);
  eng::synth::Normalise(b, 0.5f);
  EXPECT_NEAR(Peak(b), 0.5f, 1e-5f);
}

TEST(Synth, NoiseIsTheSameForASeedAndLayeringGrowsTheBuffer) {
  EXPECT_EQ(eng::synth::Noise(0.1f, 7), eng::synth::Noise(0.1f, 7));
  EXPECT_NE(eng::synth::Noise(0.1f, 7), eng::synth::Noise(0.1f, 8));
  eng::synth::Buffer b(10, 0.0f);
  // An offset of 5 / kRate seconds is 5 samples, so ten samples laid from index 5 need a buffer of
  // 15.
  eng::synth::Layer(b, std::vector<float>(10, 1.0f), 5.0f / Audio::kRate);
  ASSERT_EQ(b.size(), 15u);
  EXPECT_EQ(b[4], 0.0f);
  EXPECT_EQ(b[5], 1.0f);
}

TEST(Synth, LoopableBufferJoinsItsEndToItsStart) {
  eng::synth::Buffer b(1000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(i) / 1000.0f;  // a ramp: a jump at the seam
  // The last 100 samples are taken off the end and blended into the start, leaving 900. The ramp
  // is 0.9 at index 900 and 0.899 at index 899, so the wrap becomes a small step.
  eng::synth::MakeLoopable(b, 100.0f / Audio::kRate);
  ASSERT_EQ(b.size(), 900u);
  EXPECT_NEAR(b[0], 0.9f, 1e-3f);  // starts where the dropped tail began
  EXPECT_LT(std::abs(b.back() - b[0]), 0.01f);
}

}  // namespace
