/*
 * Turns images and raw images into quads and triangles on the draw list, and holds the colour code
 * that all graphics share. Emit picks a texture and a Mapping over the whole rectangle, then sends
 * the visible part to EmitRect or EmitRadial. Because texture coordinates come from the whole
 * rectangle, a partial fill uncovers the picture instead of squeezing it. Without a picture, the
 * default font's atlas supplies a white spot.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Font.h"
#include "platform/ui/Selectable.h"

namespace eng {

// The tint is read at draw time, so a change of the selectable's state shows without touching
// `color`.
Color Graphic::DrawColor() const {
  if (Selectable* s = driver_.get()) return color * s->CurrentTint();
  return color;
}

void Graphic::Register(TypeRegistry& r) {
  r.Component<Graphic>("Graphic")
      .field("color", &Graphic::color)
      .field("raycastTarget", &Graphic::raycastTarget);
}

namespace {

struct Mapping {
  Rect rect;
  vec2 uv0, uv1;  // texture coordinates at the rect's lower-left and upper-right
  // No texture of its own: every corner reads the atlas's white spot.
  static Mapping Plain(const Rect& r) {
    const vec2 w = Font::Default()->whiteUv();
    return {r, w, w};
  }
  // Linear between the two corners: in a rect from x 0 to 200 with u from 0.5 to 1, x 50 gives
  // 0.625. The lower bound on the size avoids dividing by zero in an empty rect.
  vec2 Uv(vec2 local) const {
    const vec2 f = (local - rect.min()) / glm::max(rect.size(), vec2(1e-6f));
    return uv0 + (uv1 - uv0) * f;
  }
};

void EmitRect(GraphicContext& ctx, const std::shared_ptr<Texture>& tex, const Mapping& m, const Rect& part,
              const Color& c) {
  // Follows the corner order that DrawList::Quad expects.
  const vec2 local[4] = {part.min(), {part.x, part.y + part.h}, part.max(), {part.x + part.w, part.y}};
  vec2 p[4], uv[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = Apply(ctx.toScreen, local[i]);
    uv[i] = m.Uv(local[i]);
  }
  ctx.list.Quad(tex, ctx.clip, p, uv, c);
}

// The point where a ray from the centre at `deg` leaves the rect.
vec2 RayToEdge(const Rect& r, float deg) {
  // The nearer of the vertical and horizontal edges wins. In a 200 x 100 rect at 45 degrees the
  // distances are about 141 and 71, so the ray leaves through the top, 50 right of and 50 above
  // the centre. A direction component near zero never reaches its edge and is skipped.
  const float a = glm::radians(deg);
  const vec2 d(std::cos(a), std::sin(a));
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  float t = 1e30f;
  if (std::abs(d.x) > 1e-6f) t = std::min(t, hw / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, hh / std::abs(d.y));
  return r.center() + d * t;
}

// Draws a fan of triangles around the centre. Emit calls it only for a fill strictly between 0 and
// 1.
void EmitRadial(GraphicContext& ctx, const std::shared_ptr<Texture>& tex, const Mapping& m, float fill,
                int origin, bool clockwise, const Color& c) {
  // Start angles in degrees, counter-clockwise from the right, indexed by origin.
  static const float kStart[4] = {-90, 0, 90, 180};
  const float a0 = kStart[std::clamp(origin, 0, 3)];
  const float dir = clockwise ? -1.0f : 1.0f;  // Y is up: clockwise turns the angle down
  const float sweep = 360.0f * fill;
  const Rect& r = m.rect;
  // Between two corners the edge is straight, so the wedge splits exactly
  // into triangles at the corner angles.
  float cuts[6];
  // The start, up to four corners and the end make at most six cuts, which is the size of the
  // array.
  int n = 0;
  cuts[n++] = 0;
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  const float cornerDeg[4] = {glm::degrees(std::atan2(hh, hw)), glm::degrees(std::atan2(hh, -hw)),
                              glm::degrees(std::atan2(-hh, -hw)), glm::degrees(std::atan2(-hh, hw))};
  for (float cd : cornerDeg) {
    // Degrees travelled from the start to this corner in the fill direction. In a square filled
    // clockwise from the bottom, the lower-left corner at -135 gives 45 and the upper-left at 135
    // gives -225, wrapped to 135. With half filled, the cuts 0, 45, 135 and 180 make three
    // triangles.
    float s = std::fmod(dir * (cd - a0), 360.0f);
    if (s < 0) s += 360.0f;
    // A corner exactly at the start or the end would only add an empty triangle.
    if (s > 0 && s < sweep) cuts[n++] = s;
  }
  for (int i = 2; i < n; ++i)  // at most four corners: insertion sort
    for (int j = i; j > 1 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
  // Appended after sorting, since each corner kept is below it.
  cuts[n++] = sweep;
  const vec2 centre = r.center();
  const Vertex2D vc{Apply(ctx.toScreen, centre), m.Uv(centre), c};
  for (int i = 0; i + 1 < n; ++i) {
    const vec2 p0 = RayToEdge(r, a0 + dir * cuts[i]);
    const vec2 p1 = RayToEdge(r, a0 + dir * cuts[i + 1]);
    ctx.list.Triangle(tex, ctx.clip, vc, {Apply(ctx.toScreen, p0), m.Uv(p0), c},
                      {Apply(ctx.toScreen, p1), m.Uv(p1), c});
  }
}

}  // namespace

// Clamped again on reading because the registered field writes fill_ directly, past the setter.
float Image::fillAmount() const { return std::clamp(fill_, 0.0f, 1.0f); }
// NaN is replaced first because std::clamp would let it through.
void Image::fillAmount(float v) { fill_ = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f); }

void Image::Emit(GraphicContext& ctx) {
  const Color c = DrawColor();
  if (c.a <= 0) return;
  Mapping m = Mapping::Plain(ctx.rect);
  const std::shared_ptr<Texture>* tex = &Font::Default()->atlas();
  if (sprite && sprite->texture) {
    tex = &sprite->texture;
    m = {ctx.rect, {0, 0}, {1, 1}};
    const Texture* t = tex->get();
    const float tw = static_cast<float>(std::max(t->width(), 1));
    const float th = static_cast<float>(std::max(t->height(), 1));
    // Sprite bounds are in texture pixels: x 64 and w 64 in a 256 wide texture give u from 0.25 to
    // 0.5. A sprite without a size shows the whole texture.
    if (sprite->w > 0 && sprite->h > 0) {
      m.uv0 = {sprite->x / tw, sprite->y / th};
      m.uv1 = {(sprite->x + sprite->w) / tw, (sprite->y + sprite->h) / th};
    }
  }
  if (type != ImageType::Filled) {
    EmitRect(ctx, *tex, m, ctx.rect, c);
    return;
  }
  const float f = fillAmount();
  if (f <= 0) return;
  Rect part = ctx.rect;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      part.w *= f;
      // Keeps the right edge fixed: a quarter of a 200 wide rect at x 0 becomes 50 wide at x 150.
      if (fillOrigin == 1) part.x = ctx.rect.x + ctx.rect.w - part.w;
      EmitRect(ctx, *tex, m, part, c);
      break;
    case FillMethod::Vertical:
      part.h *= f;
      if (fillOrigin == 1) part.y = ctx.rect.y + ctx.rect.h - part.h;
      EmitRect(ctx, *tex, m, part, c);
      break;
    case FillMethod::Radial360:
      // A full circle covers the whole rect, so one quad replaces the fan.
      if (f >= 1)
        EmitRect(ctx, *tex, m, part, c);
      else
        EmitRadial(ctx, *tex, m, f, fillOrigin, fillClockwise, c);
      break;
  }
}

void Image::Register(TypeRegistry& r) {
  r.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
  r.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
  r.Component<Image>("Image")
      .base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillAmount", &Image::fill_);
}

void RawImage::Emit(GraphicContext& ctx) {
  const Color c = DrawColor();
  if (c.a <= 0) return;
  if (!texture) {
    EmitRect(ctx, Font::Default()->atlas(), Mapping::Plain(ctx.rect), ctx.rect, c);
    return;
  }
  // A negative width or height mirrors the picture: {0, 1, 1, -1} puts v 1 at the bottom and 0 at
  // the top.
  const Mapping m{ctx.rect, {uvRect.x, uvRect.y}, {uvRect.x + uvRect.z, uvRect.y + uvRect.w}};
  EmitRect(ctx, texture, m, ctx.rect, c);
}

void RawImage::Register(TypeRegistry& r) {
  r.Component<RawImage>("RawImage")
      .base<Graphic>()
      .field("texture", &RawImage::texture)
      .field("uvRect", &RawImage::uvRect);
}

}  // namespace eng
