#pragma once
// A text: UTF-8 content in a font chain, laid out in its rectangle with an
// alignment and optional word wrapping (Chinese and Japanese break between
// any two characters). `fontSize` is in canvas units; glyphs are rendered at
// the size the canvas shows them, and the element's own scale and turn act
// on the laid-out text as on a picture.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace eng {

enum class TextAnchor : int {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // null: the default chain
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // false: lines run past the right edge
  float lineSpacing = 1.0f;  // a multiple of the font's line height

  Text() { raycastTarget = false; }

  // The lines of the last layout and their widths in local units.
  int lineCount() const { return static_cast<int>(lines_.size()); }
  float preferredWidth() const { return preferredWidth_; }
  const std::vector<std::string>& lines() const { return lines_; }

  void Emit(GraphicContext& ctx) override;
  // Lays out for a rect width (local units) at window pixels per unit; cached.
  void Layout(float width, float pixelsPerUnit);
  static void Register(TypeRegistry& r);

 private:
  struct Quad {
    Rect rect;  // local units, relative to the rect's top-left / first baseline
    vec2 uv0, uv1;
    int line = 0;
  };
  Font& UsedFont() const;
  // Cache key.
  std::string laidText_;
  int laidPixels_ = -1;
  float laidWidth_ = -1;
  bool laidWrap_ = false;
  float laidSpacing_ = 0;
  const Font* laidFont_ = nullptr;
  uint64_t laidGeneration_ = 0;
  float laidUnits_ = 0;
  // Result.
  std::vector<Quad> quads_;
  std::vector<float> lineWidths_;
  std::vector<std::string> lines_;
  float ascent_ = 0, lineHeight_ = 0;
  float preferredWidth_ = 0;
};

}  // namespace eng
