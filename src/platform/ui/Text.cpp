/*
 * Breaks UTF-8 text into lines of glyph quads and draws them aligned in a rectangle. Layout
 * decodes the text, fetches glyphs at the pixel size of the canvas and stores quads, line widths
 * and line strings in local units, with a key that lets it return early while nothing has changed.
 * Emit calls Layout first, then adds the alignment, maps each quad to window pixels and passes it
 * to the draw list. Alignment and colour play no part in the cached layout.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace eng {

namespace {

// Characters that allow a line break beside them without a space: ideographs, kana, their
// punctuation and the full-width forms. Hangul syllables lie outside these ranges and are treated
// like Latin letters.
bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x3000 && cp <= 0x303F);
}

// Encodes one code point in one to four bytes: U+00E9 becomes C3 A9.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

Font& Text::UsedFont() const { return font ? *font : *Font::Default(); }

void Text::Layout(float width, float ppu) {
  Font& f = UsedFont();
  // A size of 40 at 0.5 pixels per unit asks for 20 pixel glyphs; the clamp bounds tiny and huge
  // scales.
  const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu)), 1, 512);
  // Whatever the layout depends on must be part of this key, or a change to it leaves old lines on
  // screen. The font's generation is included because clearing the atlas makes the stored glyph
  // positions stale.
  if (laidText_ == text && laidPixels_ == px && laidWidth_ == width && laidWrap_ == wrap &&
      laidSpacing_ == lineSpacing && laidFont_ == &f && laidGeneration_ == f.generation() &&
      laidUnits_ == ppu)
    return;
  const std::vector<uint32_t> cps = DecodeUtf8(text);
  // Glyph metrics can clear the atlas part-way through; then start again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint64_t gen = f.generation();
    quads_.clear();
    lineWidths_.clear();
    lines_.clear();
    const float k = ppu > 0 ? 1.0f / ppu : 1.0f;  // pixels to local units
    const Font::Metrics m = f.GetMetrics(px);
    ascent_ = m.ascent * k;
    lineHeight_ = m.lineHeight * k * lineSpacing;
    const float maxW = wrap ? width : 1e30f;

    struct Item {
      uint32_t cp;
      Font::Glyph g;
    };
    std::vector<Item> items;
    items.reserve(cps.size());
    // A line feed gets an empty glyph and is not looked up in the font.
    for (uint32_t cp : cps) items.push_back({cp, cp == '\n' ? Font::Glyph{} : f.GetGlyph(cp, px)});

    // Greedy lines: break at the last space or ideograph boundary that fits.
    size_t start = 0;
    // The test includes the end, so an empty text or one that ends in a line feed still gets a
    // last, empty line.
    while (start <= items.size()) {
      float w = 0;
      size_t end = start, lastBreak = std::string::npos;
      bool newline = false;
      for (; end < items.size(); ++end) {
        const uint32_t cp = items[end].cp;
        if (cp == '\n') {
          newline = true;
          break;
        }
        const float adv = items[end].g.advance * k;
        // lastBreak is the last item that stays on the line: the space itself, or the character
        // before an ideograph boundary.
        if (cp == ' ')
          lastBreak = end;
        else if (end > start && (BreaksAnywhere(cp) || BreaksAnywhere(items[end - 1].cp)))
          lastBreak = end - 1;
        // With glyphs 10 wide and a limit of 50, "abc defg" overflows at e and goes back to the
        // space, leaving "abc" and starting the next line at d. Without a break the word is cut
        // where it overflows. The first glyph is accepted at any width, so each pass moves
        // forward, and spaces may run past the limit.
        if (w + adv > maxW && end > start && cp != ' ') {
          if (lastBreak != std::string::npos && lastBreak >= start) end = lastBreak + 1;
          break;
        }
        w += adv;
      }
      // The line is [start, end); trailing spaces do not count towards its width.
      size_t stop = end;
      while (stop > start && items[stop - 1].cp == ' ') --stop;
      const int line = static_cast<int>(lineWidths_.size());
      float pen = 0;
      std::string s;
      for (size_t i = start; i < stop; ++i) {
        const Font::Glyph& g = items[i].g;
        AppendUtf8(s, items[i].cp);
        // Glyphs without a picture, such as a space, only move the pen.
        if (g.w > 0) {
          const auto& atlas = *f.atlas();
          const float aw = static_cast<float>(atlas.width());
          Quad q;
          q.rect = {pen + g.left * k, (g.top - static_cast<float>(g.h)) * k, static_cast<float>(g.w) * k,
                    static_cast<float>(g.h) * k};
          q.uv0 = {static_cast<float>(g.x) / aw, static_cast<float>(g.y)};  // v divided at emit time
          q.uv1 = {static_cast<float>(g.x + g.w) / aw, static_cast<float>(g.y + g.h)};
          q.line = line;
          quads_.push_back(q);
        }
        pen += g.advance * k;
      }
      lineWidths_.push_back(pen);
      lines_.push_back(std::move(s));
      if (end >= items.size()) break;
      // A line feed is consumed, and blanks after it are kept as indentation; a wrap consumes only
      // blanks.
      start = newline ? end + 1 : end;
      if (!newline)
        while (start < items.size() && items[start].cp == ' ') ++start;  // no leading blanks after a wrap
    }
    // An unchanged generation means all quads point into the same atlas contents.
    if (f.generation() == gen) break;
  }
  preferredWidth_ = lineWidths_.empty() ? 0 : *std::max_element(lineWidths_.begin(), lineWidths_.end());
  laidText_ = text;
  laidPixels_ = px;
  laidWidth_ = width;
  laidWrap_ = wrap;
  laidSpacing_ = lineSpacing;
  laidFont_ = &f;
  laidGeneration_ = f.generation();
  laidUnits_ = ppu;
}

void Text::Emit(GraphicContext& ctx) {
  if (text.empty()) return;
  const Color c = DrawColor();
  if (c.a <= 0) return;
  // Glyphs at the canvas's size: a text that pulses or turns keeps its
  // glyphs and is scaled as a picture.
  Layout(ctx.rect.w, ctx.canvasScale);
  if (quads_.empty()) return;
  const Rect& r = ctx.rect;
  const int a = static_cast<int>(alignment);
  // Anchors count row by row from the upper left: MiddleRight is 5, so column 2 and row 1.
  const int col = a % 3, row = a / 3;
  const float total = lineHeight_ * static_cast<float>(lineWidths_.size());
  float top = r.y + r.h;  // upper
  // A rectangle 100 high with 60 of text starts 20 below the upper edge; taller text sticks out
  // equally at both ends.
  if (row == 1) top = r.y + r.h - (r.h - total) * 0.5f;
  if (row == 2) top = r.y + total;
  // Extra line spacing is shared above and below each line.
  const float spacing = lineSpacing > 0 ? lineSpacing : 1.0f;
  // A font line of 50 at spacing 1.5 makes lines of 75, and half of the extra 25 goes above the
  // first line.
  const float firstBaseline = top - ascent_ - (lineHeight_ - lineHeight_ / spacing) * 0.5f;
  // Read after Layout, which may have changed the atlas; v is divided by the height it has now.
  const std::shared_ptr<Texture>& atlas = UsedFont().atlas();
  const float ah = static_cast<float>(std::max(atlas->height(), 1));
  for (const Quad& q : quads_) {
    const float lw = lineWidths_[static_cast<size_t>(q.line)];
    // Each line is aligned by its own width, not by the widest line.
    const float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.w - lw) * 0.5f : r.x + r.w - lw;
    const float y0 = firstBaseline - lineHeight_ * static_cast<float>(q.line);
    const Rect g{x0 + q.rect.x, y0 + q.rect.y, q.rect.w, q.rect.h};
    // Corners and uvs both run lower-left, upper-left, upper-right, lower-right and must stay in
    // step.
    const vec2 local[4] = {g.min(), {g.x, g.y + g.h}, g.max(), {g.x + g.w, g.y}};
    const vec2 uv0{q.uv0.x, q.uv0.y / ah}, uv1{q.uv1.x, q.uv1.y / ah};
    const vec2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = Apply(ctx.toScreen, local[i]);
    ctx.list.Quad(atlas, ctx.clip, p, uv, c);
  }
}

void Text::Register(TypeRegistry& r) {
  // These numbers must match the enum, since Emit derives row and column from them.
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                    {"UpperCenter", 1},
                                    {"UpperRight", 2},
                                    {"MiddleLeft", 3},
                                    {"MiddleCenter", 4},
                                    {"MiddleRight", 5},
                                    {"LowerLeft", 6},
                                    {"LowerCenter", 7},
                                    {"LowerRight", 8}});
  r.Component<Text>("Text")
      .base<Graphic>()
      .field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing);
}

}  // namespace eng
