/*
 * Turns characters into glyph boxes in one atlas texture per font. GetGlyph looks in the cache,
 * picks a face with FaceFor, renders the character through SDL_ttf, trims it, finds room with Pack
 * and copies the pixels in. When Pack finds no room, ClearAtlas drops every cached glyph and
 * raises the generation, and the glyph is tried again. Faces are opened per pixel size on first
 * use and closed by the destructor.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"

namespace eng {

namespace {
constexpr int kAtlasWidth = 1024;
// The atlas starts low and doubles its height as glyphs arrive: a start-up
// with a few texts clears 1 MB, not 8. Growing keeps every glyph in place.
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasHeight = 2048;
uint64_t g_atlasChanges = 0;
// Free pixels kept to the right of and above each packed box, so neighbours do not touch.
constexpr int kPad = 1;

// The static initialiser runs once, so a failed start is logged once and not tried again.
bool InitTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("font: SDL_ttf cannot start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// The size fills the upper 32 bits and the character the lower, so the same character at two sizes
// gets two entries.
uint64_t Key(uint32_t cp, int size) { return (static_cast<uint64_t>(size) << 32) | cp; }
}  // namespace

// Takes the payload bits of the lead byte, then six bits from each following byte: E4 BD A0 gives
// 4, then 0x13D, then 0x4F60.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end of the text costs one byte only,
    // so decoding picks up again at the next valid lead byte.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) bad = true;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (bad) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

Font::Font(std::string name, std::vector<std::string> files)
    : name_(std::move(name)), files_(std::move(files)) {
  atlas_ = std::make_shared<Texture>(kAtlasWidth, kAtlasStartHeight);
  atlas_->name = "font atlas " + name_;
  // Done before SDL_ttf is needed, so plain-colour quads have their white spot even when no font
  // file opens.
  AddWhite();
  if (!InitTtf()) return;
  for (const std::string& f : files_) {
    // Opening at size 16 tests the file, and the handle is kept as the cache entry that Covers
    // uses later.
    TTF_Font* probe = TTF_OpenFont(f.c_str(), 16);
    if (!probe) {
      Log::Error("font " + name_ + ": cannot open " + f + ": " + TTF_GetError());
      continue;
    }
    Face face;
    face.path = f;
    face.sizes[16] = probe;
    faces_.push_back(std::move(face));
  }
  if (faces_.empty()) Log::Error("font " + name_ + ": no usable font file; texts will not show");
}

Font::~Font() {
  // Once SDL_ttf has been shut down its fonts may no longer be closed.
  if (!TTF_WasInit()) return;
  for (Face& f : faces_)
    for (auto& [size, font] : f.sizes) TTF_CloseFont(font);
}

// The result follows the order of the wanted names, which becomes the fallback order. The first
// match for a name ends its search, and a directory error ends it without an exception.
std::vector<std::string> Font::DefaultFiles() {
  namespace fs = std::filesystem;
  const char* wanted[] = {"DejaVuSans.ttf", "wqy-microhei.ttc"};
  std::vector<std::string> out;
  for (const char* name : wanted) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == name) {
        out.push_back(it->path().string());
        break;
      }
    }
  }
  return out;
}

const std::shared_ptr<Font>& Font::Default() {
  static const std::shared_ptr<Font> f = [] {
    auto files = DefaultFiles();
    if (files.size() < 2)
      Log::Warning("font: the default chain is incomplete (fonts-dejavu-core, fonts-wqy-microhei)");
    return std::make_shared<Font>("Default", std::move(files));
  }();
  return f;
}

// A failed open is stored as null too, so the error is logged once per face and size.
_TTF_Font* Font::Open(Face& f, int px) {
  auto it = f.sizes.find(px);
  if (it != f.sizes.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(f.path.c_str(), px);
  if (!font) Log::Error("font " + name_ + ": cannot open " + f.path + " at size " + std::to_string(px));
  f.sizes[px] = font;
  return font;
}

// Returns 0 both for a hit in the first face and for no hit at all; an unknown character is then
// rendered with the first face. Covers tells the two cases apart.
int Font::FaceFor(uint32_t cp, int px) {
  for (size_t i = 0; i < faces_.size(); ++i) {
    TTF_Font* f = Open(faces_[i], px);
    if (f && TTF_GlyphIsProvided32(f, cp)) return static_cast<int>(i);
  }
  return 0;
}

bool Font::Covers(uint32_t cp) {
  for (Face& face : faces_) {
    TTF_Font* f = Open(face, 16);
    if (f && TTF_GlyphIsProvided32(f, cp)) return true;
  }
  return false;
}

// Line metrics come from the first face alone, so a line keeps its height whichever faces its
// characters use. Without a face, size 20 gives an ascent of 16 and a line height of 24.
Font::Metrics Font::GetMetrics(int px) {
  auto it = metrics_.find(px);
  if (it != metrics_.end()) return it->second;
  Metrics m{static_cast<float>(px) * 0.8f, static_cast<float>(px) * 1.2f};
  if (!faces_.empty())
    if (TTF_Font* f = Open(faces_[0], px)) {
      m.ascent = static_cast<float>(TTF_FontAscent(f));
      m.lineHeight = static_cast<float>(TTF_FontLineSkip(f));
    }
  metrics_[px] = m;
  return m;
}

// Glyph references handed out earlier dangle after this. The shelf must be reset before AddWhite,
// or the white spot would not land at the corner. The height reached so far is kept.
void Font::ClearAtlas() {
  glyphs_.clear();
  atlas_->Resize(kAtlasWidth, atlas_->height());
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++generation_;
  ++g_atlasChanges;
  AddWhite();
}

// Always at the atlas's lower-left corner, so its place never changes.
void Font::AddWhite() {
  int x = 0, y = 0;
  Pack(4, 4, x, y);
  auto& px = atlas_->pixels();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const size_t o =
          (static_cast<size_t>(r) * static_cast<size_t>(atlas_->width()) + static_cast<size_t>(c)) * 4;
      px[o] = px[o + 1] = px[o + 2] = px[o + 3] = 255;
    }
  atlas_->MarkChanged();
}

uint64_t Font::AtlasChanges() { return g_atlasChanges; }

// The middle of the 4 x 4 white block. Its v changes when the atlas grows: 2/256 at first, 2/512
// after one doubling.
vec2 Font::whiteUv() const {
  return {2.0f / static_cast<float>(atlas_->width()),
          2.0f / static_cast<float>(std::max(atlas_->height(), 1))};
}

// Fills shelves from left to right and starts a new one above the tallest box when the row is
// full. After the white block a 10 x 12 glyph goes to x 5, y 0, and the next one starts at x 16.
// Returns false when the box cannot fit even at full height.
bool Font::Pack(int w, int h, int& x, int& y) {
  if (w + kPad > kAtlasWidth) return false;
  if (shelfX_ + w + kPad > kAtlasWidth) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + kPad > atlas_->height()) {
    if (shelfY_ + h + kPad > kAtlasHeight) return false;
    // Doubles until the box fits: a needed height of 300 takes 256 to 512.
    int grown = atlas_->height();
    while (shelfY_ + h + kPad > grown) grown *= 2;
    atlas_->GrowRows(std::min(grown, kAtlasHeight));
    ++g_atlasChanges;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfH_ = std::max(shelfH_, h + kPad);
  return true;
}

// Blank results are cached as well, so a character that fails is not rendered again on every call.
// The reference holds until the atlas is next cleared.
const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
  px = std::clamp(px, 1, 512);
  const uint64_t key = Key(cp, px);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (faces_.empty()) return glyphs_[key] = g;
  const int fi = FaceFor(cp, px);
  TTF_Font* font = Open(faces_[static_cast<size_t>(fi)], px);
  if (!font) return glyphs_[key] = g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0)
    g.advance = static_cast<float>(adv);
  // Blank characters need their advance but no room in the atlas.
  if (cp == ' ' || cp == '\t' || cp == '\n' || cp == 0x3000) return glyphs_[key] = g;

  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  if (!s) return glyphs_[key] = g;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return glyphs_[key] = g;
  // Tight bounds of the coverage, so the atlas holds ink only.
  const auto* px8 = static_cast<const uint8_t*>(rgba->pixels);
  // Starts as an empty box; if no pixel has coverage, x1 stays below x0 and the glyph keeps only
  // its advance.
  int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x)
      if (px8[y * rgba->pitch + x * 4 + 3] != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int ax = 0, ay = 0;
    if (!Pack(w, h, ax, ay)) {
      // A full atlas starts over; texts notice the new generation.
      SDL_FreeSurface(rgba);
      // This test also ends the recursion below: after ClearAtlas the map is empty, so a second
      // failure returns a blank glyph.
      if (glyphs_.empty()) return glyphs_[key] = g;  // bigger than an empty atlas
      ClearAtlas();
      return GetGlyph(cp, px);
    }
    // Fetched after Pack, which may have grown the atlas.
    auto& dst = atlas_->pixels();
    const int aw = atlas_->width();
    for (int r = 0; r < h; ++r) {
      const int row = ay + (h - 1 - r);  // the bitmap's top row goes highest
      for (int c = 0; c < w; ++c) {
        const size_t o =
            (static_cast<size_t>(row) * static_cast<size_t>(aw) + static_cast<size_t>(ax + c)) * 4;
        // The colour stays white so that the vertex colour alone tints the text.
        dst[o] = dst[o + 1] = dst[o + 2] = 255;
        dst[o + 3] = px8[(y0 + r) * rgba->pitch + (x0 + c) * 4 + 3];
      }
    }
    atlas_->MarkChanged();
    g.x = ax;
    g.y = ay;
    g.w = w;
    g.h = h;
    // The rendered cell has its baseline at the face's ascent.
    g.left = static_cast<float>(minx);
    // With an ascent of 15 and the first inked row at 4, the top edge lies 11 pixels above the
    // baseline.
    g.top = static_cast<float>(TTF_FontAscent(font) - y0);
  }
  SDL_FreeSurface(rgba);
  return glyphs_[key] = g;
}

}  // namespace eng
