#pragma once
// Fonts: a chain of TrueType files read through SDL2_ttf. A character comes
// from the first file of the chain that has it, so Latin, Cyrillic and
// Turkish come from DejaVu Sans and Chinese and Korean from WenQuanYi Micro
// Hei. Glyphs are rendered once per pixel size into one atlas texture (white,
// coverage in alpha, 1024 wide, from 256 up to 2048 high) that texts draw
// from; the atlas grows by doubling its height, and a full one starts over.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldType.h"
#include "platform/render/Texture.h"

struct _TTF_Font;

namespace eng {

class Font {
 public:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas, pixels, y from the bottom row
    float left = 0;                  // pen to the bitmap's left edge
    float top = 0;                   // baseline to the bitmap's top edge
    float advance = 0;
  };
  struct Metrics {
    float ascent = 0, lineHeight = 0;
  };

  Font(std::string name, std::vector<std::string> files);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The game's chain (DejaVu Sans, then WenQuanYi Micro Hei), found under
  // /usr/share/fonts; shared by every text without a font of its own.
  static const std::shared_ptr<Font>& Default();
  // The files of the default chain that exist on this machine.
  static std::vector<std::string> DefaultFiles();

  const std::string& name() const { return name_; }
  const std::vector<std::string>& files() const { return files_; }
  bool ok() const { return !faces_.empty(); }

  const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  // Whether some file of the chain has the character.
  bool Covers(uint32_t codepoint);
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  // A white spot of the atlas: plain-colour quads draw from it, so they
  // share a batch with the texts around them.
  vec2 whiteUv() const;
  // Bumped whenever any font's atlas grows or is cleared: texture coordinates
  // emitted before that point (v is divided by the atlas height) are stale.
  static uint64_t AtlasChanges();
  // Bumped when the atlas is cleared; laid-out texts must lay out again.
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Face {
    std::string path;
    std::unordered_map<int, _TTF_Font*> sizes;
  };
  _TTF_Font* Open(Face& f, int pixelSize);
  int FaceFor(uint32_t cp, int pixelSize);
  bool Pack(int w, int h, int& x, int& y);
  void ClearAtlas();
  void AddWhite();

  std::string name_;
  std::vector<std::string> files_;
  std::vector<Face> faces_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<int, Metrics> metrics_;
  std::shared_ptr<Texture> atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint64_t generation_ = 1;
};

// Decodes UTF-8; broken sequences give U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

template <>
struct AssetTraits<Font> {
  static constexpr const char* kind = "Font";
};

}  // namespace eng
