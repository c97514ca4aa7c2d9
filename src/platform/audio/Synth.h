#pragma once
// Building blocks for sounds made in code: tones with a pitch glide, noise,
// a one-pole filter, envelopes and layering. Everything works on mono float
// buffers at Audio::kRate, so a game's effects are a few lines each and need
// no sample files.
//
//   auto pop = synth::Tone(600, 180, 0.08f, synth::Wave::Sine);
//   synth::Envelope(pop, 0.002f, 0.07f);
#include <cstdint>
#include <vector>

namespace eng::synth {

using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Square };

// A tone gliding exponentially from `from` to `to` hertz.
Buffer Tone(float from, float to, float seconds, Wave wave = Wave::Sine);
// White noise from a fixed seed, so a sound is the same on every run.
Buffer Noise(float seconds, uint32_t seed);
// One-pole low-pass at `cutoff` hertz; with `highPass` the rest instead.
void Filter(Buffer& b, float cutoff, bool highPass = false);
// Attack then exponential-ish decay to silence over the whole buffer, with
// `attack` and `release` in seconds; the middle holds full level.
void Envelope(Buffer& b, float attack, float release);
// Multiplies each sample by `gain`.
void Gain(Buffer& b, float gain);
// Adds `other` into `b` starting at `at` seconds, growing `b` as needed.
void Layer(Buffer& b, const Buffer& other, float at = 0);
// Scales so the loudest sample is `peak`.
void Normalise(Buffer& b, float peak);
// Cross-fades the end into the start, so a loop has no click.
void MakeLoopable(Buffer& b, float fadeSeconds);

}  // namespace eng::synth
