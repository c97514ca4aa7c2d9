/*
 * Manages a texture's size and pixels, including a drawing put off until they are first read.
 */
#include "platform/render/Texture.h"

namespace eng {

Texture::Texture(int width, int height) { Resize(width, height); }

void Texture::Resize(int width, int height) {
  draw_ = nullptr;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  ++version_;
}

void Texture::GrowRows(int height) {
  // The pending drawing was made for the old height, so it has to run before the height changes.
  if (draw_) DrawNow();
  if (height <= height_) return;
  height_ = height;
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  ++version_;
}

void Texture::DrawLater(int width, int height, std::function<void(Texture&)> draw) {
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  pixels_.clear();
  draw_ = std::move(draw);
  ++version_;
}

void Texture::DrawNow() const {
  // Taken first, so that the drawing can read and write pixels() itself.
  std::function<void(Texture&)> draw = std::move(draw_);
  // Moving leaves a std::function in an unspecified state. Unless it is emptied, pixels() inside
  // the drawing could start DrawNow again.
  draw_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  draw(const_cast<Texture&>(*this));
}

}  // namespace eng
