/*
 * Makes mono float buffers from formulas and shapes them in place. Tone and Noise return new
 * buffers, and the other functions change the one they are given, so the order of calls is the
 * order of the effects. Levels are not limited along the way: layering can push samples past 1,
 * and Normalise brings the peak back to a chosen level.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"

namespace eng::synth {

namespace {
constexpr float kTau = 6.28318530718f;
constexpr float kRate = static_cast<float>(Audio::kRate);
// Fractions of a sample are cut off and negative times count as zero: 0.5 s gives 11025 samples.
size_t Samples(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate); }
}  // namespace

Buffer Tone(float from, float to, float seconds, Wave wave) {
  Buffer b(Samples(seconds));
  const float n = static_cast<float>(std::max<size_t>(b.size(), 1));
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    // Equal steps in time multiply the pitch by equal ratios, so a glide from 600 to 150 is at 300
    // halfway. Both ends need to be above zero.
    const float f = from * std::pow(to / from, static_cast<float>(i) / n);
    // Summing the phase keeps the wave unbroken while the pitch changes; wrapping it to 0..1 keeps
    // the float precise in long tones.
    phase += f / kRate;
    phase -= std::floor(phase);
    switch (wave) {
      case Wave::Sine:
        b[i] = std::sin(kTau * phase);
        break;
      case Wave::Triangle:
        b[i] = 4 * std::abs(phase - 0.5f) - 1;
        break;
      case Wave::Square:
        b[i] = phase < 0.5f ? 1.0f : -1.0f;
        break;
    }
  }
  return b;
}

Buffer Noise(float seconds, uint32_t seed) {
  Buffer b(Samples(seconds));
  // Xorshift never leaves zero, so seed 0 is replaced and sounds the same as seed 1.
  uint32_t x = seed ? seed : 1;
  for (float& s : b) {
    x ^= x << 13;  // xorshift: cheap, and the same on every machine
    x ^= x >> 17;
    x ^= x << 5;
    s = static_cast<float>(x) / 2147483648.0f - 1.0f;
  }
  return b;
}

void Filter(Buffer& b, float cutoff, bool highPass) {
  const float a = 1.0f - std::exp(-kTau * cutoff / kRate);
  float low = 0;
  for (float& s : b) {
    low += a * (s - low);
    s = highPass ? s - low : low;
  }
}

void Envelope(Buffer& b, float attack, float release) {
  const float n = static_cast<float>(b.size());
  const float a = attack * kRate, r = std::max(release * kRate, 1.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i);
    float g = a > 0 && t < a ? t / a : 1.0f;
    const float left = n - t;
    // The square makes the fall steep at first: halfway through the release the gain is 0.25. If
    // attack and release overlap, both gains multiply.
    if (left < r) g *= (left / r) * (left / r);
    b[i] *= g;
  }
}

void Gain(Buffer& b, float gain) {
  for (float& s : b) s *= gain;
}

void Layer(Buffer& b, const Buffer& other, float at) {
  const size_t start = Samples(at);
  if (b.size() < start + other.size()) b.resize(start + other.size(), 0.0f);
  for (size_t i = 0; i < other.size(); ++i) b[start + i] += other[i];
}

void Normalise(Buffer& b, float peak) {
  float most = 0;
  for (float s : b) most = std::max(most, std::abs(s));
  if (most > 0) Gain(b, peak / most);
}

void MakeLoopable(Buffer& b, float fadeSeconds) {
  // Capped at half the buffer, so the head and tail being blended never overlap.
  const size_t f = std::min(Samples(fadeSeconds), b.size() / 2);
  if (f == 0) return;
  // The tail fades out over the head fading in, then the tail is dropped.
  for (size_t i = 0; i < f; ++i) {
    // At i = 0 the head is wholly the first tail sample, the one that followed the sample which
    // becomes the new end, so the wrap runs on smoothly.
    const float t = static_cast<float>(i) / static_cast<float>(f);
    b[i] = b[i] * t + b[b.size() - f + i] * (1 - t);
  }
  b.resize(b.size() - f);
}

}  // namespace eng::synth
