/*
 * Draws 2D commands through the renderer's Draw2D list and checks the pixels of the finished
 * frame. The fixture adds a camera with a black background, so a lit pixel comes from the commands
 * a test queued. Each test queues its commands first and then calls DrawFrame, which draws the
 * list and leaves it empty for the next frame. Rows count upwards from the bottom, so text aligned
 * to the top has the larger y.
 */
#include <gtest/gtest.h>

#include "engine/Draw2D.h"
#include "RenderTestWindow.h"

using namespace engine;
using rendertest::Frame;

namespace {

// Starts inside out, so the first lit pixel sets all four edges; with nothing lit, count stays 0
// and the edges mean nothing, which is why callers assert count first.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int count = 0;
};

// Bounding box of the pixels brighter than the black background.
Box LitPixels(const Frame& f, int threshold = 60) {
  Box b;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      auto p = f.At(x, y);
      // Compares the channel sum: at the default 60 a pixel needs 180 in total, so faint
      // antialiased edges are left out.
      if (p.r + p.g + p.b < threshold * 3) continue;
      b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      ++b.count;
    }
  return b;
}

class RenderDraw2DTest : public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so this one must stop by itself
    // before it uses the fixture.
    if (IsSkipped()) return;
    AddCamera({0, 0, -10}, Color::Black());
  }
  Draw2D& d() { return renderer->draw2D(); }
};

TEST_F(RenderDraw2DTest, TextDrawsInsideItsRectangleWhereItsAlignmentPutsIt) {
  const Rect2D rect{10, 60, 100, 60};
  struct Case {
    TextAlign align;
    TextVerticalAlign vertical;
  } cases[] = {{TextAlign::Left, TextVerticalAlign::Top},
               {TextAlign::Center, TextVerticalAlign::Middle},
               {TextAlign::Right, TextVerticalAlign::Bottom}};
  for (const Case& c : cases) {
    TextStyle style;
    style.size = 18;
    style.align = c.align;
    style.verticalAlign = c.vertical;
    d().Text(rect, "Hi 12", style);
    Box b = LitPixels(DrawFrame());
    SCOPED_TRACE(static_cast<int>(c.align));
    ASSERT_GT(b.count, 20);
    EXPECT_GE(b.x0, rect.x);
    EXPECT_LT(b.x1, rect.xMax());
    EXPECT_GE(b.y0, rect.y);
    EXPECT_LT(b.y1, rect.yMax());
    float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    // The middle is (60, 90), so left text must centre below x 45 and top text above y 100.
    float mx = rect.x + rect.width / 2, my = rect.y + rect.height / 2;
    switch (c.align) {
      case TextAlign::Left: EXPECT_LT(cx, mx - 15); break;
      case TextAlign::Center: EXPECT_NEAR(cx, mx, 3); break;
      case TextAlign::Right: EXPECT_GT(cx, mx + 15); break;
    }
    switch (c.vertical) {
      case TextVerticalAlign::Top: EXPECT_GT(cy, my + 10); break;
      case TextVerticalAlign::Middle: EXPECT_NEAR(cy, my, 4); break;
      case TextVerticalAlign::Bottom: EXPECT_LT(cy, my - 10); break;
    }
  }
}

TEST_F(RenderDraw2DTest, WrappedTextStaysInsideANarrowRectangle) {
  const Rect2D rect{20, 20, 70, 160};
  TextStyle style;
  style.size = 16;
  d().Text(rect, "break every piece of furniture", style);
  Box b = LitPixels(DrawFrame());
  ASSERT_GT(b.count, 20);
  EXPECT_GE(b.x0, rect.x);
  EXPECT_LT(b.x1, rect.xMax());
  // One line of 16-pixel text cannot span more than 32 rows.
  EXPECT_GT(b.y1 - b.y0, 2 * 16) << "expected several lines";
}

TEST_F(RenderDraw2DTest, ClipRectangleLimitsTheCommandsInsideIt) {
  d().PushClip({0, 0, 60, 200});
  d().PushClip({0, 100, 120, 100});  // nested: only the overlap counts
  d().Rect({0, 0, 120, 200}, Color::White());
  d().PopClip();
  d().PopClip();
  d().Rect({100, 0, 20, 20}, Color::White());  // after the pops: unclipped
  Frame f = DrawFrame();
  // The clips overlap in x 0 to 60, y 100 to 200; the next two points each lie in only one of
  // them.
  EXPECT_EQ(f.At(30, 150).r, 255);
  EXPECT_EQ(f.At(90, 150).r, 0);
  EXPECT_EQ(f.At(30, 50).r, 0);
  EXPECT_EQ(f.At(110, 10).r, 255);
}

TEST_F(RenderDraw2DTest, RoundedRectangleLeavesItsCornersOpenAndDrawsImagesTinted) {
  d().Rect({10, 10, 80, 60}, Color(1, 0, 0, 1), 20);
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  renderer->textures().Add(std::make_unique<Texture>("White4", 4, 4, white));
  d().Image({10, 120, 40, 40}, "White4", Color(0, 1, 0, 1));
  Frame f = DrawFrame();
  // The corner's arc is centred on (30, 30), and this pixel is about 26 away, beyond the radius of
  // 20.
  EXPECT_EQ(f.At(11, 11).r, 0) << "corner cut by the radius";
  EXPECT_EQ(f.At(50, 40).r, 255);
  EXPECT_EQ(f.At(50, 11).r, 255) << "straight edge between the corners";
  EXPECT_EQ(f.At(30, 140).g, 255);
  EXPECT_EQ(f.At(30, 140).r, 0);
}

TEST_F(RenderDraw2DTest, TheListIsEmptiedAtTheEndOfEachFrame) {
  d().Rect({0, 0, 120, 200}, Color::White());
  DrawFrame();
  EXPECT_TRUE(d().commands().empty());
  EXPECT_EQ(DrawFrame().At(60, 100).r, 0);
}

}  // namespace
