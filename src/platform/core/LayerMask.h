#pragma once
// A set of layers as a bit mask (bit n: layer n), for ray casts, camera
// culling and particle collisions. Content writes one as a number (the bits,
// -1 for every layer), a layer name, or a list of layer names.
#include <cstdint>

namespace eng {

struct LayerMask {
  int bits = -1;  // every layer

  constexpr LayerMask() = default;
  constexpr LayerMask(int b) : bits(b) {}  // NOLINT: a mask reads like its bits
  constexpr operator uint32_t() const { return static_cast<uint32_t>(bits); }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1); }
};

}  // namespace eng
