#pragma once
// Pictures: an image shows a sprite (or a plain colour) and can be filled
// part of the way; a raw image shows any texture, render targets included.
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace eng {

enum class ImageType : int { Simple = 0, Filled = 1 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;  // null: a plain rectangle of `color`
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial: the start at 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;

  // 0 to 1; values outside are clamped when set and when drawn.
  float fillAmount() const;
  void fillAmount(float v);

  void Emit(GraphicContext& ctx) override;
  static void Register(TypeRegistry& r);

 private:
  float fill_ = 1;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;  // null: a plain rectangle of `color`
  vec4 uvRect{0, 0, 1, 1};           // x, y, w, h in texture coordinates

  void Emit(GraphicContext& ctx) override;
  static void Register(TypeRegistry& r);
};

}  // namespace eng
