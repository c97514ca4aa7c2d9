// Renders a test screen through the CPU rasteriser and writes it as a PNG
// (UI_SCREENSHOT_DIR, default the temp folder), then checks that text in
// each script put ink where its line is.
#include <cstdlib>
#include <filesystem>

#include "UiFixture.h"
#include "platform/render/Png.h"
#include "platform/ui/SoftRaster.h"

namespace eng::test {

class ScreenshotTest : public UiFixture {};

namespace {
// Dark pixels (text ink) inside a window rectangle of the picture.
int InkIn(const Texture& t, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p =
          &t.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4];
      if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++n;
    }
  return n;
}
}  // namespace

TEST_F(ScreenshotTest, TextInLatinCyrillicAndChineseIsLaidOut) {
  GameObject* canvas = MakeCanvas("Screen");
  Image* bg = MakeImage("Background", canvas, {0, 0}, {0, 0}, Color(0.98f, 0.93f, 0.80f));
  bg->GetComponent<RectTransform>()->Stretch();
  struct Line {
    const char* text;
    float y;
  };
  const Line lines[] = {{"Tap to play! Çiçek ğüşıöİ", 600},
                        {"Нажми, чтобы играть", 300},
                        {"点击开始游戏", 0},
                        {"탭하여 시작", -300}};
  for (const Line& l : lines) {
    GameObject* g = MakeRect(l.text, canvas, {0, l.y}, {1000, 200});
    Text* t = g->AddComponent<Text>();
    t->text = l.text;
    t->fontSize = 80;
    t->color = Color::Black();
    t->alignment = TextAnchor::MiddleCenter;
  }
  // A wrapped paragraph and a radial fill, to see both on the picture.
  GameObject* para = MakeRect("Paragraph", canvas, {0, -650}, {700, 300});
  Text* pt = para->AddComponent<Text>();
  pt->text = "A longer line that has to wrap inside its box, 这是一个需要换行的中文句子";
  pt->fontSize = 50;
  pt->color = Color(0.1f, 0.1f, 0.4f);
  Image* radial = MakeImage("Radial", canvas, {0, -850}, {150, 150}, Color(0.9f, 0.2f, 0.2f));
  radial->type = ImageType::Filled;
  radial->fillMethod = FillMethod::Radial360;
  radial->fillAmount(0.7f);
  Frame();

  Texture shot(540, 960);
  FillTexture(shot, Color::White());
  RasterizeOverlay(Overlay2D::Get().batches(), shot);
  const char* dir = std::getenv("UI_SCREENSHOT_DIR");
  const std::string path =
      (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / "ui_text.png";
  std::string error;
  ASSERT_TRUE(WritePng(path, shot, error)) << error;

  for (const Line& l : lines) {
    const int cy = static_cast<int>(Px({0, l.y}).y);
    EXPECT_GT(InkIn(shot, 30, cy - 25, 510, cy + 25), 200) << l.text;
    // Nothing spills far above or below the line.
    EXPECT_EQ(InkIn(shot, 30, cy + 45, 510, cy + 60), 0) << l.text;
  }
  EXPECT_GE(pt->lineCount(), 2);
}

}  // namespace eng::test
