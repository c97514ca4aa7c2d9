/*
 * Produces repeatable random numbers: a seed is spread over four state words, and both Range
 * functions draw from Next, each call moving the shared sequence on.
 */
#include "platform/core/Random.h"

namespace eng {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
  for (auto& v : s_) v = SplitMix(seed);
}

static inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// xoshiro256**: small, fast, the same sequence on every machine.
uint64_t Random::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened to 64 bits, because hi - lo can overflow an int. `hi` itself never comes up.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection keeps the draw unbiased.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // The limit is a multiple of span, so each remainder is equally likely. For span 10, UINT64_MAX
  // leaves 5, and the top 6 values are drawn again.
  uint64_t v;
  do v = Next();
  while (v >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

float Random::Range(float lo, float hi) {
  // 24 bits over [0, 2^24] inclusive so that both ends can come up.
  const uint64_t v = Next() % ((1ull << 24) + 1);
  const double u = static_cast<double>(v) / static_cast<double>(1ull << 24);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

Random& Random::Global() {
  static Random r;
  return r;
}

}  // namespace eng
