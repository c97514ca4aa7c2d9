// Texts: the font chain's coverage, line breaking and alignment.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/render/Renderer.h"

namespace eng::test {

TEST(FontChain, CoversTheGameScripts) {
  Font& f = *Font::Default();
  ASSERT_TRUE(f.ok());
  ASSERT_EQ(f.files().size(), 2u) << "fonts-dejavu-core and fonts-wqy-microhei";
  for (const char* s : {"A", "ğ", "İ", "ş", "Ж", "я", "中", "文", "한", "글"}) {
    const std::vector<uint32_t> cp = DecodeUtf8(s);
    ASSERT_EQ(cp.size(), 1u) << s;
    EXPECT_TRUE(f.Covers(cp[0])) << s;
    const Font::Glyph& g = f.GetGlyph(cp[0], 32);
    EXPECT_GT(g.w, 0) << s;
    EXPECT_GT(g.advance, 0) << s;
  }
  // Broken UTF-8 becomes the replacement character rather than garbage.
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xE4\xB8\xAD"), std::vector<uint32_t>{0x4E2D});
}

TEST(TextLayout, BreaksLines) {
  struct Case {
    const char* text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
  };
  // fontSize 40 at one pixel per unit: a Chinese character is about 40 wide.
  const Case cases[] = {
      {"hello world", 150, true, {"hello", "world"}},
      {"hello world", 150, false, {"hello world"}},
      {"hello world", 1000, true, {"hello world"}},
      {"one\ntwo", 1000, true, {"one", "two"}},
      {"中文字符", 90, true, {"中文", "字符"}},
      {"ab 中文", 90, true, {"ab", "中文"}},
      {"unbreakable", 60, true, {"un", "br", "ea", "ka", "bl", "e"}},
      {"", 100, true, {""}},
  };
  for (const Case& c : cases) {
    Text t;
    t.text = c.text;
    t.fontSize = 40;
    t.wrap = c.wrap;
    t.Layout(c.width, 1.0f);
    EXPECT_EQ(t.lines(), c.lines) << c.text << " in " << c.width;
  }
}

class TextAlign : public UiFixture {};

// A text drawn before the atlas grows in the same frame must still point at
// its own glyph's rows, which only the final height can say.
TEST_F(TextAlign, QuadsDrawnBeforeTheAtlasGrowsPointAtTheirGlyphs) {
  auto font = std::make_shared<Font>("fresh", Font::DefaultFiles());
  ASSERT_TRUE(font->ok());
  // A shelf or two of glyphs first, so that the text's glyph sits above the bottom row.
  for (uint32_t c = 0x4E00; c < 0x4E00 + 40; ++c) font->GetGlyph(c, 40);
  const int startHeight = font->atlas()->height();
  GameObject* canvas = MakeCanvas("C");
  Text* first = MakeRect("First", canvas, {0, 600}, {800, 200})->AddComponent<Text>();
  first->font = font;
  first->text = "W";
  first->fontSize = 80;  // 40 pixels at this window's canvas scale
  Text* many = MakeRect("Many", canvas, {0, 0}, {1000, 1000})->AddComponent<Text>();
  many->font = font;
  many->fontSize = 200;
  many->text = "中文字符한글ЖяğİşABCDEFGHIJKLMNOPQRSTUVXYZ";
  Frame();
  ASSERT_GT(font->atlas()->height(), startHeight);
  const Font::Glyph& w = font->GetGlyph('W', 40);
  ASSERT_GT(w.y, 0);
  const Texture& atlas = *font->atlas();
  const DrawBatch2D* batch = nullptr;
  for (const DrawBatch2D& b : Overlay2D::Get().batches())
    if (b.texture == font->atlas()) batch = &b;
  ASSERT_TRUE(batch && batch->vertices.size() >= 6);
  vec2 lo(1e9f);
  for (int i = 0; i < 6; ++i) lo = glm::min(lo, batch->vertices[static_cast<size_t>(i)].uv);
  EXPECT_NEAR(lo.x * static_cast<float>(atlas.width()), static_cast<float>(w.x), 0.01f);
  EXPECT_NEAR(lo.y * static_cast<float>(atlas.height()), static_cast<float>(w.y), 0.01f);
}

// Headless play without pictures lays out rectangles and hits, never glyphs.
TEST_F(TextAlign, NoGlyphsAreSetForARendererThatDrawsNoPictures) {
  auto font = std::make_shared<Font>("headless", Font::DefaultFiles());
  GameObject* canvas = MakeCanvas("C");
  GameObject* box = MakeRect("Box", canvas, {0, 0}, {800, 400});
  Text* t = box->AddComponent<Text>();
  t->font = font;
  t->text = "Level 12";
  t->raycastTarget = true;
  const size_t white = font->glyphCount();
  {
    NullRenderer none(engine);
    Frame();
    EXPECT_EQ(font->glyphCount(), white);
    EXPECT_EQ(ui.Raycast(Px({0, 0})), t);
  }
  Frame();
  EXPECT_GT(font->glyphCount(), white);
}

TEST_F(TextAlign, AlignmentPlacesTheLineInItsBox) {
  GameObject* canvas = MakeCanvas("C");
  GameObject* box = MakeRect("Box", canvas, {0, 0}, {800, 400});  // 400 x 200 pixels around (270, 480)
  Text* t = box->AddComponent<Text>();
  t->text = "Level 12";
  t->fontSize = 60;
  struct Case {
    TextAnchor a;
    float x, y;  // where the ink's centre should be, roughly
  };
  const Case cases[] = {{TextAnchor::MiddleCenter, 270, 480},
                        {TextAnchor::UpperLeft, 70 + 50, 580 - 20},
                        {TextAnchor::LowerRight, 470 - 50, 380 + 15}};
  for (const Case& c : cases) {
    t->alignment = c.a;
    Frame();
    vec2 lo(1e9f), hi(-1e9f);
    for (auto& b : Overlay2D::Get().batches())
      for (auto& v : b.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
    const vec2 mid = (lo + hi) * 0.5f;
    EXPECT_NEAR(mid.x, c.x, 25) << static_cast<int>(c.a);
    EXPECT_NEAR(mid.y, c.y, 12) << static_cast<int>(c.a);
    EXPECT_GE(lo.x, 70 - 1);
    EXPECT_LE(hi.x, 470 + 1);
    EXPECT_GE(lo.y, 380 - 1);
    EXPECT_LE(hi.y, 580 + 1);
  }
}

}  // namespace eng::test
