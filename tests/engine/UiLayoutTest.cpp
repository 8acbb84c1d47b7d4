/*
 * Lays out small UI trees and checks the resulting screen rectangles, scale factors, draw items
 * and 2D commands against figures worked out by hand. Most tests build canvases through the shared
 * fixture, set anchors, offsets, scales or window size, and then either run a frame and read
 * screenRect(), or ask UiSystem directly for its draw list. Screen coordinates start at the bottom
 * left with y going up, and the fixture's 1080 x 1920 window gives a canvas scale of 1, so canvas
 * units equal pixels until a test resizes the screen. The last test carries the list one step
 * further, into the renderer's commands.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/Renderer.h"
#include "engine/ui/Text.h"

using namespace engine;
using enginetest::UiFixture;

namespace {

// Compares each edge value separately with a tolerance of 0.01, so rounding in the scale
// arithmetic passes while an error of a whole pixel fails. The label names the rectangle in the
// failure output, which matters where one loop checks several.
void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class UiLayoutTest : public UiFixture {
 protected:
  // Makes a child with explicit anchors and pivot, where MakeImage leaves both at their defaults.
  // Size and position are left to the caller, since what a size delta means depends on the
  // anchors: with both anchors equal it is the size itself, with stretched anchors it is added to
  // the parent's extent.
  RectTransform* Add(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
    GameObject* o = world().CreateObject(name, parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    o->AddComponent<Image>();
    return rt;
  }
};

// Covers three anchor styles: stretched both ways, pinned to a corner, and stretched along one
// axis only. Each is laid out at two window sizes without being touched in between, so a
// difference in the result comes from the resize alone.
TEST_F(UiLayoutTest, AnchoredRectanglesFollowTheWindowSize) {
  GameObject* canvas = MakeCanvas("HUD");
  RectTransform* stretch = Add(canvas, "Stretch", {0, 0}, {1, 1}, {0.5f, 0.5f});
  stretch->SetSizeDelta({0, 0});
  // The offsets are distances from the anchors to the lower-left and upper-right corners, so the
  // upper-right ones are negative to pull inwards. At 1080 x 2400 the width is 1080 - 20 - 20 =
  // 1040 and the height 2400 - 30 - 30 = 2340.
  stretch->SetOffsetMin({20, 30});
  stretch->SetOffsetMax({-20, -30});
  RectTransform* topLeft = Add(canvas, "TopLeft", {0, 1}, {0, 1}, {0, 1});
  // Anchor and pivot are both the top-left corner, so the position runs from the parent's corner
  // to the rectangle's own. On the tall screen the top edge is 2400 - 50 = 2350, and the expected
  // y is the bottom edge, 2350 - 100 = 2250.
  topLeft->SetAnchoredPosition({40, -50});
  topLeft->SetSizeDelta({200, 100});
  RectTransform* bar = Add(canvas, "BottomBar", {0, 0}, {1, 0}, {0.5f, 0});
  bar->SetAnchoredPosition({0, 60});
  // The bar stretches in x and is fixed in y, so -100 shortens it to 1080 - 100 = 980, centred
  // with 50 left on each side, while 150 is its plain height.
  bar->SetSizeDelta({-100, 150});

  struct Case {
    RectTransform* rt;
    UiRect small;  // 540 x 960: the reference layout at half scale
    UiRect tall;   // 1080 x 2400: same width, more height for the stretched parts
  };
  const Case cases[] = {
      {stretch, {10, 15, 520, 930}, {20, 30, 1040, 2340}},
      {topLeft, {20, 885, 100, 50}, {40, 2250, 200, 100}},
      {bar, {25, 30, 490, 75}, {50, 60, 980, 150}},
  };
  // The new size takes effect in the layout of the next frame, so each resize is followed by
  // RunFrame before the rectangles are read. TearDown puts the screen size back for later tests.
  Screen::SetSize(540, 960);
  eng.RunFrame();
  for (const Case& c : cases) ExpectRect(c.rt->screenRect(), c.small, c.rt->gameObject()->name() + " at 540x960");
  Screen::SetSize(1080, 2400);
  eng.RunFrame();
  for (const Case& c : cases) {
    ExpectRect(c.rt->screenRect(), c.tall, c.rt->gameObject()->name() + " at 1080x2400");
    // The rectangle asked for directly agrees with the pass, in canvas units.
    EXPECT_NEAR(c.rt->rect().width, c.tall.width, 0.01f) << c.rt->gameObject()->name();
  }
  // The anchored positions are the authored ones, whatever the window did.
  EXPECT_EQ(topLeft->anchoredPosition(), Vec2(40, -50));
}

// Uses a bare CanvasScaler with no object or engine, as the factor depends only on the scaler's
// fields and the screen size passed in. The blend is a weighted mean of the base-2 logarithms of
// the width and height ratios to 1080 x 1920. For 540 x 3840 at weight 0.25 the logarithms are -1
// and 1, giving 0.75 * -1 + 0.25 * 1 = -0.5 and a factor of 2^-0.5. Expand takes the smaller ratio
// and Shrink the larger.
TEST(UiScalerTest, MatchWeightBlendsWidthAndHeightLogarithmically) {
  struct Case {
    ScaleMode mode;
    ScreenMatchMode match;
    float weight;
    Vec2 screen;
    float factor;
  };
  const Case cases[] = {
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, {2160, 1920}, 2.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, {2160, 1920}, 1.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {2160, 1920}, std::sqrt(2.0f)},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 1920}, std::sqrt(0.5f)},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.25f, {540, 3840}, std::exp2(-0.5f)},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0.0f, {2160, 1920}, 1.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0.0f, {2160, 1920}, 2.0f},
      {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {2160, 1920}, 1.5f},
  };
  for (const Case& c : cases) {
    CanvasScaler s;
    s.uiScaleMode = c.mode;
    s.screenMatchMode = c.match;
    s.matchWidthOrHeight = c.weight;
    // Set for every case although only ConstantPixelSize returns it, so the other rows also show
    // that a leftover scaleFactor does not leak into screen-size scaling.
    s.scaleFactor = 1.5f;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.factor, 1e-5f)
        << "weight " << c.weight << " screen " << c.screen.x << "x" << c.screen.y;
  }
}

// The panel doubles from 400 x 200 to 800 x 400 about its centre (540, 960), putting its
// lower-left corner at (140, 760). Children are laid out in the panel's unscaled space and then
// inherit its scale.
TEST_F(UiLayoutTest, ScaleAndNestingApplyAroundThePivot) {
  GameObject* canvas = MakeCanvas("HUD");
  RectTransform* panel = Add(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
  panel->SetSizeDelta({400, 200});
  panel->transform()->SetLocalScale({2, 2, 1});
  RectTransform* fill = Add(panel->gameObject(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f});
  fill->SetSizeDelta({0, 0});
  // A label pulsing from its lower-left corner, as a scale tween would leave it.
  RectTransform* label = Add(panel->gameObject(), "Label", {0, 0}, {0, 0}, {0, 0});
  // The label's own 1.5 multiplies the panel's 2, so 100 x 50 becomes 300 x 150. Its pivot sits on
  // the panel's lower-left corner, which is why that corner stays at (140, 760) under both scales.
  label->SetSizeDelta({100, 50});
  label->transform()->SetLocalScale({1.5f, 1.5f, 1});
  eng.RunFrame();
  ExpectRect(panel->screenRect(), {140, 760, 800, 400}, "panel scaled about its centre");
  ExpectRect(fill->screenRect(), {140, 760, 800, 400}, "child stretched inside the scaled panel");
  ExpectRect(label->screenRect(), {140, 760, 300, 150}, "label scaled about its corner");
}

// Anchored position and Transform position describe the same place from different origins, and a
// write to either must show in the other.
TEST_F(UiLayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* canvas = MakeCanvas("HUD");
  RectTransform* badge = Add(canvas, "Badge", {1, 1}, {1, 1}, {1, 1});
  badge->SetAnchoredPosition({-10, -10});
  badge->SetSizeDelta({50, 50});
  eng.RunFrame();
  // The top-right anchor is (1080, 1920) and the pivot lies 10 units inside it at (1070, 1910).
  // Less the canvas centre (540, 960), that is (530, 950).
  EXPECT_EQ(Vec2(badge->transform()->localPosition()), Vec2(530, 950));  // from the canvas centre
  // A position tween or a clip writes the Transform.
  Vec3 p = badge->transform()->localPosition();
  badge->transform()->SetLocalPosition(p + Vec3(-90, 0, 0));
  // Read with no frame in between: the anchored position has to follow the Transform write at
  // once, here from -10 to -100 in x.
  EXPECT_EQ(badge->anchoredPosition(), Vec2(-100, -10));
  // The move stays relative to the anchor when the window changes.
  Screen::SetSize(1080, 2400);
  eng.RunFrame();
  // The anchor is now (1080, 2400), so the pivot lands on (980, 2390) and the 50-unit square
  // starts at (930, 2340). A position kept from the canvas centre would have missed the new top
  // edge.
  ExpectRect(badge->screenRect(), {930, 2340, 50, 50}, "moved badge on a taller screen");
}

// A world-space canvas takes its screen size from perspective, not from the scaler, and drops out
// of the draw list when it is behind the camera. The camera stays at its default pose, which the
// cases show looks along positive z.
TEST_F(UiLayoutTest, WorldCanvasIsProjectedThroughItsCamera) {
  GameObject* camObject = world().CreateObject("BarCamera");
  auto* cam = camObject->AddComponent<Camera>();
  GameObject* canvasObject = MakeCanvas("StressBar");
  auto* canvas = canvasObject->GetComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->worldCamera = cam;
  // MakeCanvas adds no RectTransform itself, so this relies on one arriving with the canvas
  // components.
  auto* rt = canvasObject->GetComponent<RectTransform>();
  rt->SetSizeDelta({200, 100});
  canvasObject->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});  // 2 x 1 world units
  canvasObject->AddComponent<Image>();

  // Half the screen height, 960 pixels, spans tan(30 degrees) * distance, because the expected
  // vertical field of view is 60 degrees. At distance 10 that is about 166.3 pixels per world
  // unit, so the 2-unit canvas is about 332.6 wide there and half that at distance 20.
  const float pixelsPerUnitAt10 = 960.0f / std::tan(glm::radians(30.0f)) / 10.0f;
  struct Case {
    float z;
    bool onScreen;
    float width;
  };
  for (const Case& c : {Case{10, true, 2 * pixelsPerUnitAt10}, Case{20, true, pixelsPerUnitAt10}, Case{-10, false, 0}}) {
    canvasObject->transform()->SetPosition({0, 0, c.z});
    eng.RunFrame();
    // An ASSERT, as the checks further down read a screen rectangle that is compared only for a
    // canvas in view.
    ASSERT_EQ(rt->onScreen(), c.onScreen) << "z " << c.z;
    std::vector<UiDrawItem> items;
    eng.System<UiSystem>().BuildDrawList(items);
    EXPECT_EQ(items.size(), c.onScreen ? 1u : 0u) << "z " << c.z;
    if (!c.onScreen) continue;
    EXPECT_NEAR(rt->screenRect().center().x, 540, 0.05f);
    EXPECT_NEAR(rt->screenRect().center().y, 960, 0.05f);
    EXPECT_NEAR(rt->screenRect().width, c.width, 0.05f) << "z " << c.z;
    EXPECT_TRUE(eng.System<UiSystem>().RaycastTop({540, 960}).object) << "z " << c.z;
  }
}

// Adds nothing to the fixture; it only groups the draw-list tests under a suite name of their own
// while keeping the Add helper.
class UiDrawListTest : public UiLayoutTest {};

// Creation order and sorting numbers are deliberately at odds with the expected order. Bar comes
// first despite its order of 9 because world canvases precede the screen ones, then Base (1), Top
// (2) and Popup (5).
TEST_F(UiDrawListTest, CanvasesDrawWorldFirstThenBySortingOrderThenHierarchy) {
  GameObject* top = MakeCanvas("Top", 2);
  GameObject* base = MakeCanvas("Base", 1);
  GameObject* bar = MakeCanvas("Bar", 9);
  bar->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  bar->GetComponent<Canvas>()->worldCamera = world().CreateObject("Cam")->AddComponent<Camera>();
  bar->transform()->SetPosition({0, 0, 10});
  bar->AddComponent<Image>();
  GameObject* panel = MakeImage("TopPanel", top, {0, 0}, {300, 300});
  MakeImage("TopPanelIcon", panel, {0, 0}, {50, 50});
  MakeImage("TopLater", top, {0, 0}, {300, 300});
  MakeImage("BaseImage", base, {0, 0}, {300, 300});
  GameObject* hidden = MakeImage("Hidden", base, {0, 0}, {300, 300});
  hidden->SetActive(false);
  // Nested canvases keep their parent's order unless they override it.
  GameObject* popup = MakeImage("Popup", base, {0, 0}, {100, 100});
  auto* nested = popup->AddComponent<Canvas>();
  // Overriding lifts Popup out of Base's run and sorts it as if it were a canvas of its own.
  // Inline sets a far higher number without the override, so it stays in its hierarchy place after
  // BaseImage.
  nested->overrideSorting = true;
  nested->sortingOrder = 5;
  GameObject* inline_ = MakeImage("Inline", base, {0, 0}, {100, 100});
  inline_->AddComponent<Canvas>()->sortingOrder = 50;

  std::vector<UiDrawItem> items;
  // No frame has run since the objects were made, so BuildDrawList has to give current results
  // without one.
  eng.System<UiSystem>().BuildDrawList(items);
  std::vector<std::string> order;
  for (const UiDrawItem& i : items) order.push_back(i.source->gameObject()->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Bar", "BaseImage", "Inline", "TopPanel", "TopPanelIcon", "TopLater",
                                             "Popup"}));
}

// Checks that items arrive in final pixels with the canvas scale of 0.5 already applied to
// rectangles, font size, radius and outline distance, so whatever consumes them need not know
// about canvases.
TEST_F(UiDrawListTest, ItemsCarryFinalPixelsColoursAndEffects) {
  Screen::SetSize(540, 960);  // canvas scale 0.5
  GameObject* canvas = MakeCanvas("HUD");
  GameObject* bar = MakeImage("Bar", canvas, {0, 0}, {400, 40});
  auto* barImage = bar->GetComponent<Image>();
  barImage->type = ImageType::Filled;
  barImage->fillAmount = 0.25f;
  barImage->cornerRadius = 100;  // more than the bar allows
  barImage->sprite = "bar";
  barImage->color = {1, 0, 0, 0.5f};
  GameObject* label = world().CreateObject("Label", canvas->transform());
  label->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
  auto* text = label->AddComponent<Text>();
  text->text = "STAGE1";
  text->fontSize = 40;
  text->color = {1, 1, 1, 0.5f};
  text->effect = TextEffect::Outline;
  text->effectColor = {0, 0, 0, 0.8f};
  text->effectDistance = {2, 2};
  // An alpha of 0 removes the image from drawing only; it would still count as a raycast target.
  MakeImage("Invisible", canvas, {0, 0}, {10, 10})->GetComponent<Image>()->color.a = 0;

  std::vector<UiDrawItem> items;
  eng.System<UiSystem>().BuildDrawList(items);
  // Must be an ASSERT, since fixed indices up to 5 follow. The outline copies come before the text
  // so that the text is drawn over them.
  ASSERT_EQ(items.size(), 6u);  // the bar, four outline copies, the text; nothing for alpha 0
  const UiDrawItem& q = items[0];
  // The whole bar is 200 x 20 pixels from (170, 470), and a fill of 0.25 keeps the first 50
  // pixels. The texture coordinates are cut to the same quarter, so the sprite is cropped instead
  // of squeezed.
  ExpectRect(q.rect, {170, 470, 50, 20}, "left quarter of the bar");
  EXPECT_EQ(q.uv, Vec4(0, 0, 0.25f, 1));
  EXPECT_EQ(q.texture, "bar");
  EXPECT_NEAR(q.cornerRadius, 10, 1e-4f);  // half the shown height, in pixels
  EXPECT_EQ(q.color, (Color{1, 0, 0, 0.5f}));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(items[i].kind, UiDrawItem::Kind::Text);
    // The effect's alpha is multiplied by the text's, 0.8 * 0.5 = 0.4. The distance of 2 units
    // becomes 1 pixel, which puts each copy at x 169 or 171.
    EXPECT_NEAR(items[i].color.a, 0.4f, 1e-6f) << "outline fades with the text";
    EXPECT_NEAR(std::abs(items[i].rect.x - 170), 1, 1e-4f) << "outline offset in pixels";
  }
  EXPECT_EQ(items[5].color, (Color{1, 1, 1, 0.5f}));
  EXPECT_NEAR(items[5].fontSize, 20, 1e-4f);
  ExpectRect(items[5].rect, {170, 455, 200, 50}, "text");
}

// Follows items into Draw2D commands: an image with a sprite becomes a textured Image command, one
// without becomes a plain Rect, and a text anchor splits into a horizontal and a vertical
// alignment.
TEST_F(UiDrawListTest, TheRenderStepHandsTheListToThe2DList) {
  Renderer& renderer = eng.System<Renderer>();
  GameObject* canvas = MakeCanvas("HUD");
  auto* bar = MakeImage("Bar", canvas, {0, 0}, {400, 40})->GetComponent<Image>();
  bar->sprite = "bar";
  bar->type = ImageType::Filled;
  // Filling from the end keeps the right part: the bar spans x 340 to 740, so half of it starts at
  // 540, and the texture window starts at 0.5 as well.
  bar->fillOrigin = FillOrigin::End;
  bar->fillAmount = 0.5f;
  MakeImage("Plain", canvas, {0, 100}, {100, 100})->GetComponent<Image>()->cornerRadius = 8;
  GameObject* label = world().CreateObject("Label", canvas->transform());
  label->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
  auto* text = label->AddComponent<Text>();
  text->text = "5";
  text->fontSize = 60;
  text->alignment = TextAnchor::LowerRight;
  text->bold = true;

  eng.System<UiSystem>().OnRender();  // the render step, which headless frames skip
  const auto& commands = renderer.draw2D().commands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, Draw2D::Command::Kind::Image);
  EXPECT_EQ(commands[0].texture, "bar");
  EXPECT_EQ(commands[0].rect, (Rect2D{540, 940, 200, 40}));  // the right half
  EXPECT_EQ(commands[0].uv, (Rect2D{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(commands[1].kind, Draw2D::Command::Kind::Rect);
  EXPECT_EQ(commands[1].cornerRadius, 8);
  EXPECT_EQ(commands[2].kind, Draw2D::Command::Kind::Text);
  EXPECT_EQ(commands[2].style.align, TextAlign::Right);
  EXPECT_EQ(commands[2].style.verticalAlign, TextVerticalAlign::Bottom);
  EXPECT_EQ(commands[2].style.size, 60);
  EXPECT_TRUE(commands[2].style.bold);
}

}  // namespace
