/*
 * Turns SVG documents into texture pixels through librsvg and cairo. RasterizeSvg parses the text,
 * settles the size in pixels and leaves a callback with the texture; when the pixels are first
 * read, that callback has Draw render the document and convert cairo's premultiplied, top-down
 * rows into straight RGBA stored bottom-up. LoadSvg only adds reading the text from a file.
 */
#include "platform/render/Svg.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace eng {

namespace {
// Larger pictures are a mistake in the file, not art.
constexpr double kMaxSide = 4096;
// Renders the document at iw x ih into t's pixels (sized and clear).
bool Draw(RsvgHandle& handle, int iw, int ih, Texture& t, std::string& error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(iw), static_cast<double>(ih)};
  GError* gerror = nullptr;
  const bool drawn = rsvg_handle_render_document(&handle, cr, &viewport, &gerror);
  // Only the context goes here. The surface has its own reference and is still needed for its
  // pixels.
  cairo_destroy(cr);
  if (!drawn) {
    error = std::string("the SVG cannot be drawn: ") + (gerror ? gerror->message : "unknown error");
    if (gerror) g_error_free(gerror);
    cairo_surface_destroy(surface);
    return false;
  }
  // Cairo requires a flush before the pixels are read directly, so that pending drawing has
  // reached memory.
  cairo_surface_flush(surface);
  const unsigned char* src = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t>& dst = t.pixels();
  for (int y = 0; y < ih; ++y) {
    // Cairo rows run top-down in native-endian ARGB, premultiplied.
    const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
    uint8_t* o = dst.data() + static_cast<size_t>(ih - 1 - y) * iw * 4;
    for (int x = 0; x < iw; ++x, o += 4) {
      const uint32_t p = row[x];
      // The pixel is read as one whole word, so alpha sits in the top eight bits on machines of
      // either byte order.
      const uint32_t a = p >> 24;
      // Skipping these also keeps the division below from dividing by zero.
      if (a == 0) continue;  // the pixels start clear
      if (a == 255) {
        o[0] = static_cast<uint8_t>(p >> 16);
        o[1] = static_cast<uint8_t>(p >> 8);
        o[2] = static_cast<uint8_t>(p);
        o[3] = 255;
        continue;
      }
      // Adding a / 2 rounds to the nearest value: c = 64 with a = 128 gives (16320 + 64) / 128 =
      // 128.
      auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>((c * 255 + a / 2) / a); };
      o[0] = unpremultiply((p >> 16) & 0xFF);
      o[1] = unpremultiply((p >> 8) & 0xFF);
      o[2] = unpremultiply(p & 0xFF);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}
}  // namespace

bool RasterizeSvg(const std::string& text, Texture& out, std::string& error, float scale) {
  // Text would be set in whatever fonts the machine has (and wakes the system's
  // font cache); interface pictures draw their letters as shapes.
  if (text.find("<text") != std::string::npos || text.find(":text") != std::string::npos) {
    // The search looks at bare characters: "<text" also matches textPath, and ":text" is there for
    // prefixed names such as svg:text but matches those letters anywhere in the file.
    error = "an interface picture may not hold text elements; draw the letters as paths";
    return false;
  }
  GError* gerror = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &gerror);
  if (!handle) {
    error = std::string("not a readable SVG: ") + (gerror ? gerror->message : "unknown error");
    if (gerror) g_error_free(gerror);
    return false;
  }
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    RsvgRectangle viewBox{};
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength lw{}, lh{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox, &viewBox);
    if (hasViewBox) {
      w = viewBox.width;
      h = viewBox.height;
    }
  }
  // Rounded up so that a partly covered last pixel is kept: 25 at a scale of 1.5 is 37.5 and
  // becomes 38.
  w = std::ceil(w * scale);
  h = std::ceil(h * scale);
  // Put as a negated "all hold" so that NaN is refused too, and tested before the conversion to
  // int, which is undefined for values out of range.
  if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) {
    // The handle is still a raw pointer at this point, so this exit has to release it by hand.
    g_object_unref(handle);
    error = "an SVG needs a size (width and height, or a view box) of 1 to 4096 pixels";
    return false;
  }
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  // Drawn when the pixels are first read: a headless run never draws most pictures.
  std::shared_ptr<RsvgHandle> doc(handle, [](RsvgHandle* p) { g_object_unref(p); });
  // The callback shares ownership of the parsed document, which therefore lives until the callback
  // is released.
  out.DrawLater(iw, ih, [doc, iw, ih](Texture& t) {
    std::string why;
    if (!Draw(*doc, iw, ih, t, why)) Log::Error("picture \"" + t.name + "\": " + why);
  });
  out.MarkChanged();
  return true;
}

bool LoadSvg(const std::string& path, Texture& out, std::string& error, float scale) {
  std::string text;
  if (!ReadFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  return RasterizeSvg(text, out, error, scale);
}

}  // namespace eng
