/*
 * Reads PNG pictures into textures and writes textures out again through stb. Loading has two
 * stages: the file is read, its chunks are checked and its size is set at once, while the decode
 * waits in a callback that the texture runs when its pixels are first asked for. Both directions
 * turn the rows over, because a texture keeps its bottom row first.
 */
#include "platform/render/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace eng {

namespace {

// Table-driven CRC-32 in the reflected form PNG uses. The table is built on the first call and
// reused afterwards; an empty range gives 0, as the start value and the final inversion cancel
// out.
uint32_t Crc32(const unsigned char* p, size_t n) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t BigEndian(const unsigned char* p) {
  // Widened before shifting, because a byte promoted to int would overflow at << 24 from 0x80 up.
  // The bytes 0, 0, 1, 2 give 258.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Every chunk whole and with a matching checksum, up to the closing one: a
// cut or damaged file is refused at load, though its pixels are unpacked
// only when first read.
bool ChunksIntact(const std::string& file, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(file.data());
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(p, kSignature, 8) != 0) {
    error = "cannot read PNG: not a PNG file";
    return false;
  }
  // A chunk is length, type, data and checksum; the three fixed parts take 12 bytes, which must
  // fit before the length may be read.
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t length = BigEndian(p + at);
    // Compared by subtraction so that a huge length cannot wrap a sum. In a file of 100 bytes, a
    // chunk at 8 may hold at most 80.
    if (length > file.size() - at - 12) break;
    // The checksum covers type and data but not the length field, hence the start at + 4.
    if (Crc32(p + at + 4, length + 4) != BigEndian(p + at + 8 + length)) {
      error = "cannot read PNG: damaged chunk";
      return false;
    }
    if (std::memcmp(p + at + 4, "IEND", 4) == 0) return true;
    at += length + 12;
  }
  error = "cannot read PNG: the file is cut short";
  return false;
}

}  // namespace

bool LoadPng(const std::string& path, Texture& out, std::string& error) {
  // Shared, because the callback below outlives this call and std::function needs captures it can
  // copy.
  auto file = std::make_shared<std::string>();
  if (!ReadFile(path, *file)) {
    error = "cannot read PNG: cannot open " + path;
    return false;
  }
  if (!ChunksIntact(*file, error)) return false;
  int w = 0, h = 0, n = 0;
  const auto* bytes = reinterpret_cast<const stbi_uc*>(file->data());
  const int size = static_cast<int>(file->size());
  if (!stbi_info_from_memory(bytes, size, &w, &h, &n) || w <= 0 || h <= 0) {
    error = std::string("cannot read PNG: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  out.DrawLater(w, h, [file, w, h](Texture& t) {
    int fw = 0, fh = 0, fn = 0;
    // The final 4 asks for RGBA whatever the file holds, to match the texture's four bytes per
    // pixel.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file->data()),
                                                static_cast<int>(file->size()), &fw, &fh, &fn, 4);
    if (!data || fw != w || fh != h) {
      Log::Error("picture \"" + t.name +
                 "\": cannot read PNG: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
      if (data) stbi_image_free(data);
      return;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
      std::memcpy(t.pixels().data() + static_cast<size_t>(h - 1 - y) * row,
                  data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
  });
  out.MarkChanged();
  return true;
}

bool WritePng(const std::string& path, const Texture& t, std::string& error, bool alpha) {
  if (t.width() <= 0 || t.height() <= 0) {
    error = "empty picture";
    return false;
  }
  // Asking for the pixels runs a drawing still pending, so a picture fresh from LoadPng can be
  // written too.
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
  // For 4 x 3 pixels in RGB the stride is 12 and the last row starts at byte 24.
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
