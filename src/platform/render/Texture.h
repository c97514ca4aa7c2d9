#pragma once
// A picture in memory (RGBA8, rows bottom-up as GL expects them) that the
// renderer uploads on demand. Render targets are textures too. A picture can
// be drawn on first use (`DrawLater`): its size is known at once, its pixels
// are made the first time anyone reads them, so a headless run that never
// shows a picture never pays for drawing it.
#include <cstdint>
#include <functional>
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
  std::vector<uint8_t>& pixels() {  // width * height * 4
    if (draw_) DrawNow();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const {
    if (draw_) DrawNow();
    return pixels_;
  }
  // Call after changing pixels() so that the renderer uploads them again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  void Resize(int width, int height);
  // Adds transparent rows at the top (rows are bottom-up, so the pixels
  // already there keep their place); never shrinks.
  void GrowRows(int height);
  // The picture's size now; `draw` fills pixels() (already sized and clear)
  // when they are first read. A later Resize drops a drawing not yet made.
  void DrawLater(int width, int height, std::function<void(Texture&)> draw);
  bool drawn() const { return !draw_; }

  bool isRenderTarget = false;
  // Renderer-owned GPU state (opaque to everyone else).
  uint32_t gpuId = 0;
  uint64_t gpuVersion = 0;

 private:
  void DrawNow() const;

  int width_ = 0, height_ = 0;
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<void(Texture&)> draw_;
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
