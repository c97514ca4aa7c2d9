#pragma once
// A picture in memory (RGBA8, rows bottom-up as GL expects them) that the
// renderer uploads on demand. Render targets are textures too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldType.h"

namespace eng {

class Texture {
 public:
  Texture() = default;
  Texture(int width, int height);

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<uint8_t>& pixels() { return pixels_; }  // width * height * 4
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Call after changing pixels() so that the renderer uploads them again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  void Resize(int width, int height);

  bool isRenderTarget = false;
  // Renderer-owned GPU state (opaque to everyone else).
  uint32_t gpuId = 0;
  uint64_t gpuVersion = 0;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

// A picture on a texture: a rectangle of it in pixels.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  float x = 0, y = 0, w = 0, h = 0;  // 0 size: the whole texture
};

template <>
struct AssetTraits<Texture> {
  static constexpr const char* kind = "Texture";
};
template <>
struct AssetTraits<Sprite> {
  static constexpr const char* kind = "Sprite";
};

}  // namespace eng
