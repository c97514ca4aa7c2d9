// Images: fill amounts and the geometry of fills.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "platform/core/TypeRegistry.h"

namespace eng::test {

TEST(ImageFill, AmountIsClampedWhenSetAndWhenReadFromContent) {
  RegisterPlatformTypes();
  struct Case {
    float in, out;
  };
  const Case cases[] = {{-0.5f, 0}, {0, 0},    {0.3f, 0.3f},
                        {1, 1},     {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    Image img;
    img.fillAmount(c.in);
    EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << c.in;
  }
  // Content writes the field directly; reading clamps too.
  Image img;
  const FieldInfo* f = TypeRegistry::Get().Find("Image")->FindField("fillAmount");
  ASSERT_NE(f, nullptr);
  *static_cast<float*>(f->address(static_cast<Component*>(&img))) = 2.5f;
  EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
}

class ImageGeometry : public UiFixture {
 protected:
  // The area covered by the overlay's triangles, in window pixels.
  static float CoveredArea() {
    float area = 0;
    for (auto& b : Overlay2D::Get().batches())
      for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
        const vec2 a = b.vertices[i].position, p = b.vertices[i + 1].position, q = b.vertices[i + 2].position;
        area += std::abs((p.x - a.x) * (q.y - a.y) - (p.y - a.y) * (q.x - a.x)) * 0.5f;
      }
    return area;
  }
};

TEST_F(ImageGeometry, FilledAreaFollowsTheAmount) {
  GameObject* canvas = MakeCanvas("C");
  Image* img = MakeImage("Bar", canvas, {0, 0}, {400, 200});  // 200 x 100 pixels
  img->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float amount, area;
  };
  const Case cases[] = {{FillMethod::Horizontal, 0, 0.25f, 5000},
                        {FillMethod::Horizontal, 1, 0.5f, 10000},
                        {FillMethod::Vertical, 0, 0.1f, 2000},
                        {FillMethod::Radial360, 0, 0.5f, 10000},
                        // From the top an eighth of a turn clockwise on a 2:1 rectangle: the
                        // triangle from the centre to the top edge at 45 degrees.
                        {FillMethod::Radial360, 2, 0.125f, 0.5f * 50 * 50},
                        {FillMethod::Radial360, 3, 1.0f, 20000},
                        {FillMethod::Horizontal, 0, 0.0f, 0}};
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount(c.amount);
    Frame();
    EXPECT_NEAR(CoveredArea(), c.area, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
  }
  // Horizontal fill from the left keeps the left edge.
  img->fillMethod = FillMethod::Horizontal;
  img->fillOrigin = 0;
  img->fillAmount(0.25f);
  Frame();
  float minX = 1e9f, maxX = -1e9f;
  for (auto& v : Overlay2D::Get().batches()[0].vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  EXPECT_FLOAT_EQ(minX, 170);
  EXPECT_FLOAT_EQ(maxX, 220);
}

TEST_F(ImageGeometry, SpriteAndRawImageUvs) {
  GameObject* canvas = MakeCanvas("C");
  auto tex = std::make_shared<Texture>(200, 100);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->x = 50;
  sprite->y = 0;
  sprite->w = 100;
  sprite->h = 50;
  Image* img = MakeImage("Icon", canvas, {0, 0}, {100, 100});
  img->sprite = sprite;
  RawImage* raw = MakeRect("Raw", canvas, {300, 0}, {100, 100})->AddComponent<RawImage>();
  raw->texture = tex;  // a render target shows the same way
  Frame();
  auto& b = Overlay2D::Get().batches();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].texture, tex);
  EXPECT_EQ(b[0].vertices[0].uv, vec2(0.25f, 0.0f));
  EXPECT_EQ(b[0].vertices[2].uv, vec2(0.75f, 0.5f));
  EXPECT_EQ(b[0].vertices[6].uv, vec2(0.0f, 0.0f));
  EXPECT_EQ(b[0].vertices[8].uv, vec2(1.0f, 1.0f));
}

}  // namespace eng::test
