// Interface pictures drawn from SVG at load: size, colour, orientation and
// transparency of the picture, and a clear content error for a broken file.
#include <gtest/gtest.h>

#include <string>

#include "../content/ContentTestSupport.h"
#include "platform/content/Content.h"
#include "platform/render/Svg.h"

namespace {

// Red on top, blue below, a transparent right half.
const char* kTwoBands = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">
  <rect x="0" y="0" width="4" height="2" fill="#FF0000"/>
  <rect x="0" y="2" width="4" height="2" fill="#0000FF" fill-opacity="0.5"/>
</svg>)";

// Rows are counted from the top, as in the SVG text. In the 8 by 4 picture, x 1 and rowFromTop 3
// give y = 0 and byte offset (0 * 8 + 1) * 4 = 4. The position must lie inside the picture, as the
// offset is used unchecked.
std::array<int, 4> Pixel(const eng::Texture& t, int x, int rowFromTop) {
  const int y = t.height() - 1 - rowFromTop;  // textures hold rows bottom-up
  const uint8_t* p = &t.pixels()[static_cast<size_t>((y * t.width() + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(SvgPicture, DrawsAtItsSizeWithStraightColoursAndRowsBottomUp) {
  eng::Texture t;
  std::string error;
  ASSERT_TRUE(eng::RasterizeSvg(kTwoBands, t, error)) << error;
  ASSERT_EQ(t.width(), 8);
  ASSERT_EQ(t.height(), 4);
  EXPECT_EQ(Pixel(t, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));
  // Half-covered blue stays fully blue, with half the alpha.
  const auto blue = Pixel(t, 1, 3);
  EXPECT_EQ(blue[2], 255);
  // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(blue[3], 128, 1);
  // Both rectangles end at x = 4, so nothing covers this pixel.
  EXPECT_EQ(Pixel(t, 6, 1)[3], 0);
}

TEST(SvgPicture, IsSizedAtOnceAndDrawnWhenItsPixelsAreFirstRead) {
  eng::Texture t;
  std::string error;
  ASSERT_TRUE(eng::RasterizeSvg(kTwoBands, t, error)) << error;
  EXPECT_EQ(t.width(), 8);
  EXPECT_FALSE(t.drawn());
  // Taken before the first read of the pixels, so the later comparison shows whether drawing on
  // demand raised it.
  const uint64_t version = t.version();
  EXPECT_EQ(Pixel(t, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_TRUE(t.drawn());
  EXPECT_EQ(t.pixels().size(), 8u * 4u * 4u);
  // Drawing is not a change the renderer must upload twice for.
  EXPECT_EQ(t.version(), version);
  // A picture resized before it was drawn forgets the drawing.
  ASSERT_TRUE(eng::RasterizeSvg(kTwoBands, t, error)) << error;
  // The bands are still waiting to be drawn here. Had the resize kept them pending, the read below
  // would give colours instead of 2 * 2 * 4 = 16 zero bytes.
  t.Resize(2, 2);
  EXPECT_EQ(t.pixels(), std::vector<uint8_t>(16, 0));
}

TEST(SvgPicture, ScalesAndFallsBackToTheViewBox) {
  eng::Texture t;
  std::string error;
  ASSERT_TRUE(eng::RasterizeSvg(kTwoBands, t, error, 2.0f)) << error;
  EXPECT_EQ(t.width(), 16);
  EXPECT_EQ(t.height(), 8);
  // With no width or height, the size comes from the last two numbers of the view box. The scale
  // is left out too, and the size stays at 30 by 10.
  ASSERT_TRUE(eng::RasterizeSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 10"/>)", t, error))
      << error;
  EXPECT_EQ(t.width(), 30);
  EXPECT_EQ(t.height(), 10);
}

TEST(SvgPicture, RejectsBrokenAndSizelessFiles) {
  struct Case {
    const char* what;
    const char* text;
    const char* reason;
  };
  for (const Case& c :
       {Case{"truncated", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"", "not a readable SVG"},
        Case{"not SVG", "hello", "not a readable SVG"},
        Case{"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "an SVG needs a size"},
        Case{"huge", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90000\" height=\"4\"/>",
             "an SVG needs a size"},
        Case{"text",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><text>?</text></svg>",
             "an interface picture may not hold text"}}) {
    eng::Texture t;
    std::string error;
    EXPECT_FALSE(eng::RasterizeSvg(c.text, t, error)) << c.what;
    // A match at position 0 is a prefix test, so the message may go on with details after the
    // reason.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
  }
  eng::Texture t;
  std::string error;
  EXPECT_FALSE(eng::LoadSvg("/nonexistent/picture.svg", t, error));
  EXPECT_EQ(error, "cannot read /nonexistent/picture.svg");
}

// Broken.svg is already in the folder when the first load succeeds: a bad picture counts as an
// error only once a template's field names it. The message then leads from the template file
// through the field's path to the texture and the reason.
TEST(SvgPicture, ContentLoadsSpritesFromSvgAndNamesTheFieldOfABrokenOne) {
  content_test::RegisterTestTypes();
  content_test::ContentDir dir;
  dir.Write("textures/Bands.svg", kTwoBands);
  dir.Write("textures/Broken.svg", "<svg width=");
  dir.Write("templates/Good.json",
            R"({"name": "Good", "components": [{"type": "CtAll", "fields": {"sprite": "Bands"}}]})");
  eng::Content content;
  eng::ContentErrors errors;
  ASSERT_TRUE(content.Load(dir.path(), errors)) << (errors.empty() ? "" : errors[0].Text());
  auto sprite = content.GetAsset<eng::Sprite>("Bands");
  ASSERT_TRUE(sprite && sprite->texture);
  EXPECT_EQ(sprite->texture->width(), 8);

  dir.Write("templates/Bad.json",
            R"({"name": "Bad", "components": [{"type": "CtAll", "fields": {"sprite": "Broken"}}]})");
  // A second Content starts with nothing loaded, and the errors are cleared so that the count of
  // one belongs to this load alone.
  eng::Content again;
  errors.clear();
  EXPECT_FALSE(again.Load(dir.path(), errors));
  ASSERT_EQ(errors.size(), 1u);
  const std::string prefix =
      dir.path() + "/templates/Bad.json: /components/0/fields/sprite: texture \"Broken\": not a readable SVG";
  EXPECT_EQ(errors[0].Text().rfind(prefix, 0), 0u) << errors[0].Text();
}

}  // namespace
