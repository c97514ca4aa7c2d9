#include "platform/render/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace eng {

bool LoadPng(const std::string& path, Texture& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    error = std::string("cannot read PNG: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  out.Resize(w, h);
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(out.pixels().data() + static_cast<size_t>(h - 1 - y) * row,
                data + static_cast<size_t>(y) * row, row);
  stbi_image_free(data);
  out.MarkChanged();
  return true;
}

bool WritePng(const std::string& path, const Texture& t, std::string& error, bool alpha) {
  if (t.width() <= 0 || t.height() <= 0) {
    error = "empty picture";
    return false;
  }
  const unsigned char* data = t.pixels().data();
  std::vector<unsigned char> rgb;
  if (!alpha) {
    rgb.resize(static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 3);
    for (size_t i = 0, o = 0; o < rgb.size(); i += 4, o += 3) {
      rgb[o] = t.pixels()[i];
      rgb[o + 1] = t.pixels()[i + 1];
      rgb[o + 2] = t.pixels()[i + 2];
    }
    data = rgb.data();
  }
  const int channels = alpha ? 4 : 3;
  const int stride = t.width() * channels;
  // Bottom-up rows: start at the last row and step backwards.
  const unsigned char* last = data + static_cast<size_t>(t.height() - 1) * static_cast<size_t>(stride);
  if (!stbi_write_png(path.c_str(), t.width(), t.height(), channels, last, -stride)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace eng
