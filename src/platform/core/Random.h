#pragma once
// The one seedable source of randomness. Integer draws exclude the upper
// bound; float draws include both bounds.
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t Next();                                // 64 random bits
  int Range(int minInclusive, int maxExclusive);  // min when max <= min
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

  static Random& Global();

 private:
  uint64_t s_[4];
};

}  // namespace eng
