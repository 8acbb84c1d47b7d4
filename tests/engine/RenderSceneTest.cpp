#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleRenderer.h"
#include "engine/Texture.h"
#include "RenderTestWindow.h"

using namespace engine;
using rendertest::Frame;
using rendertest::Rgba;

namespace {

constexpr Color kBackground{0.2f, 0.3f, 0.8f, 1.0f};

int Byte(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

void ExpectNear(Rgba got, Rgba want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class RenderSceneTest : public rendertest::RenderFixture {
 protected:
  GameObject* AddShape(const char* name, PrimitiveMesh shape, Vec3 position, Material* material, float scale = 1) {
    GameObject* o = eng->world().CreateObject(name);
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale(Vec3(scale));
    o->AddComponent<MeshFilter>()->mesh = shape;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return o;
  }
  Vec2 ScreenOf(Vec3 world) {
    Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  Rgba PixelAt(const Frame& f, Vec3 world) {
    Vec2 p = ScreenOf(world);
    return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // The darkest red within `radius` pixels of where a world point shows.
  int DarkestRedNear(const Frame& f, Vec3 world, int radius) {
    Vec2 p = ScreenOf(world);
    int darkest = 255;
    for (int y = static_cast<int>(p.y) - radius; y <= static_cast<int>(p.y) + radius; ++y)
      for (int x = static_cast<int>(p.x) - radius; x <= static_cast<int>(p.x) + radius; ++x)
        if (x >= 0 && y >= 0 && x < f.width && y < f.height) darkest = std::min(darkest, f.At(x, y).r);
    return darkest;
  }

  // Seen from straight above: a floor, two still boxes either side of the path a mover takes
  // from `from` (so that the light's box need not grow with it) and the mover there.
  GameObject* FloorStillsAndMover(Material* floor, Material* box, Vec3 still, Vec3 from) {
    camera = AddCamera({0, 10, 0}, kBackground);
    camera->transform()->SetEulerAngles({90, 0, 0});
    AddShape("Ground", PrimitiveMesh::Plane, {0, 0, 0}, floor);
    AddShape("Still", PrimitiveMesh::Cube, still, box, 0.5f);
    AddShape("Still", PrimitiveMesh::Cube, {-still.x, still.y, still.z}, box, 0.5f);
    return AddShape("Mover", PrimitiveMesh::Cube, from, box, 0.5f);
  }
  // Where the sun's ray through a point meets the floor.
  Vec3 ShadowOf(Vec3 p) const {
    Vec3 d = renderer->lighting().lightDirection;
    return p + d * (p.y / -d.y);
  }

  Camera* camera = nullptr;
};

TEST_F(RenderSceneTest, DrawsALitCubeWhereTheCameraProjectsItOverTheBackground) {
  camera = AddCamera({0, 0, -8}, kBackground);
  Material red("Red");
  red.SetColor({1, 0, 0, 1});
  AddShape("Cube", PrimitiveMesh::Cube, {-1.5f, 0, 0}, &red, 1.5f);

  Frame f = DrawFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  Rgba cube = PixelAt(f, {-1.5f, 0, 0});
  EXPECT_GT(cube.r, 110);
  EXPECT_LT(cube.g, 30);
  EXPECT_LT(cube.b, 30);
  // World -x is on the camera's left: taps (which use the same projection) and pictures agree.
  EXPECT_LT(ScreenOf({-1.5f, 0, 0}).x, width / 2.0f);
  Rgba bg{Byte(kBackground.r), Byte(kBackground.g), Byte(kBackground.b), 255};
  ExpectNear(f.At(2, 2), bg, 1, "bottom-left corner");
  ExpectNear(f.At(width - 3, height - 3), bg, 1, "top-right corner");
  ExpectNear(PixelAt(f, {1.5f, 0, 0}), bg, 1, "where nothing stands");
  EXPECT_GT(renderer->stats().meshesDrawn, 0);
}

TEST_F(RenderSceneTest, FadeMaterialBlendsWithWhatIsBehindItByItsFadeness) {
  camera = AddCamera({0, 0, -8}, kBackground);
  Material fade("FadeMaterial");
  fade.SetShader("Fade");
  fade.SetColor({0.1f, 0.9f, 0.2f, 1});
  AddShape("Piece", PrimitiveMesh::Cube, {1.5f, 0, 0}, &fade, 1.5f);
  const Vec3 at{1.5f, 0, 0};

  fade.SetFloat("_Fadeness", 1);
  Rgba whole = PixelAt(DrawFrame(), at);
  fade.SetFloat("_Fadeness", 0.5f);
  Rgba half = PixelAt(DrawFrame(), at);
  fade.SetFloat("_Fadeness", 0);
  Rgba gone = PixelAt(DrawFrame(), at);

  Rgba bg{Byte(kBackground.r), Byte(kBackground.g), Byte(kBackground.b), 255};
  EXPECT_GT(whole.g, 120);
  ExpectNear(gone, bg, 1, "fully faded");
  ExpectNear(half, {(whole.r + bg.r) / 2, (whole.g + bg.g) / 2, (whole.b + bg.b) / 2, 255}, 3, "half faded");
}

TEST_F(RenderSceneTest, FadeToColorGoesOverToItsTargetColourAndStaysOpaque) {
  camera = AddCamera({0, 0, -8}, kBackground);
  Material fade("FadeMaterial"), target("Gray");
  fade.SetShader("FadeToColor");
  fade.SetColor({0.1f, 0.9f, 0.2f, 1});
  fade.SetFloat("_FadeR", 0.6f);
  fade.SetFloat("_FadeG", 0.6f);
  fade.SetFloat("_FadeB", 0.65f);
  target.SetColor({0.6f, 0.6f, 0.65f, 1});
  GameObject* piece = AddShape("Piece", PrimitiveMesh::Cube, {1.5f, 0, 0}, &fade, 1.5f);
  const Vec3 at{1.5f, 0, 0};

  fade.SetFloat("_Fadeness", 1);
  Rgba whole = PixelAt(DrawFrame(), at);
  fade.SetFloat("_Fadeness", 0.5f);
  Rgba half = PixelAt(DrawFrame(), at);
  fade.SetFloat("_Fadeness", 0);
  Rgba done = PixelAt(DrawFrame(), at);
  piece->GetComponent<MeshRenderer>()->SetSharedMaterial(&target);
  Rgba gray = PixelAt(DrawFrame(), at);

  EXPECT_GT(whole.g, 120);
  ExpectNear(done, gray, 2, "fully faded: the target colour, lit as any");
  ExpectNear(half, {(whole.r + gray.r) / 2, (whole.g + gray.g) / 2, (whole.b + gray.b) / 2, 255}, 3, "half way");
}

TEST_F(RenderSceneTest, ObjectsCastShadowsOnTheFloor) {
  camera = AddCamera({0, 10, 0}, kBackground);
  camera->transform()->SetEulerAngles({90, 0, 0});  // straight down
  Material white("Floor"), box("Box");
  box.SetColor({0.9f, 0.5f, 0.2f, 1});
  AddShape("Ground", PrimitiveMesh::Plane, {0, 0, 0}, &white);
  AddShape("Box", PrimitiveMesh::Cube, {0, 1, 0}, &box, 0.5f);

  // Where the sun's ray through the box's centre meets the floor.
  Vec3 d = renderer->lighting().lightDirection;
  Vec3 shadowCentre = Vec3(0, 1, 0) + d * (1.0f / -d.y);
  Frame f = DrawFrame();
  Rgba shaded = PixelAt(f, shadowCentre);
  Rgba open = PixelAt(f, {-3, 0, -3});
  EXPECT_LT(shaded.r, open.r * 0.85) << "the floor under the box is as bright as open floor";
  EXPECT_GT(shaded.r, 40) << "shadows are soft, never black";
  EXPECT_GT(renderer->stats().shadowCasters, 0);

  renderer->lighting().shadowStrength = 0;
  Rgba unshadowed = PixelAt(DrawFrame(), shadowCentre);
  EXPECT_NEAR(unshadowed.r, open.r, 3);
}

// A caster in motion is drawn each frame over the cached map of the settled ones; what it
// covered a frame earlier must be put back, or its shadow would smear along its path.
TEST_F(RenderSceneTest, AMovingCastersShadowFollowsItAndLeavesNoTrail) {
  Material white("Floor"), box("Box");
  const Vec3 still{-2, 2, 1.5f}, from{-1.5f, 2, -1.5f}, to{1.5f, 2, -1.5f};
  GameObject* mover = FloorStillsAndMover(&white, &box, still, from);
  // A box's shadow centre lies well clear of the box itself as the camera sees it.
  auto shadowOf = [&](Vec3 p) { return ShadowOf(p); };
  for (int i = 0; i < 35; ++i) DrawFrame();  // all three settle into the cached map
  for (int i = 1; i <= 30; ++i) {
    mover->transform()->SetPosition(glm::mix(from, to, i / 30.0f));
    DrawFrame();
  }
  DrawFrame();
  Frame f = DrawFrame();  // it stopped two frames ago: still drawn as moving
  Rgba open = PixelAt(f, {-3, 0, -3});
  EXPECT_LT(PixelAt(f, shadowOf(to)).r, open.r * 0.85) << "no shadow where it is";
  for (float t : {0.0f, 0.25f, 0.5f})
    EXPECT_NEAR(DarkestRedNear(f, shadowOf(glm::mix(from, to, t)), 6), open.r, 2) << "a shadow left behind at " << t;
  EXPECT_LT(PixelAt(f, shadowOf(still)).r, open.r * 0.85) << "the settled caster lost its shadow";
}

// Casters that come to rest one after another (a stage's furniture settling, pieces landing)
// are drawn over the cached map instead of having it drawn again, and over the copy the
// movers are drawn on as well: a caster that joins while something else moves keeps its shadow.
TEST_F(RenderSceneTest, CastersComingToRestJoinTheCachedMapWithoutRedrawingIt) {
  Material white("Floor"), box("Box");
  const Vec3 still{-2, 2, 1.5f}, from{-1.5f, 2, -1.5f}, to{1.5f, 2, -1.5f};
  GameObject* mover = FloorStillsAndMover(&white, &box, still, from);
  auto shadowOf = [&](Vec3 p) { return ShadowOf(p); };
  for (int i = 0; i < 35; ++i) DrawFrame();

  const Vec3 joiners[] = {{-0.8f, 2, 1.2f}, {0.8f, 2, 1.2f}};
  int redraws = 0, patches = 0;
  Frame f;
  for (int i = 1; i <= 50; ++i) {
    if (i == 5 || i == 15) AddShape("Joiner", PrimitiveMesh::Cube, joiners[i == 5 ? 0 : 1], &box, 0.5f);
    mover->transform()->SetPosition(glm::mix(from, to, i / 60.0f));
    f = DrawFrame();
    redraws += renderer->stats().shadowRedraws;
    patches += renderer->stats().shadowPatches;
  }
  EXPECT_EQ(redraws, 0) << "a caster coming to rest had the whole map drawn again";
  EXPECT_EQ(patches, 1) << "the mover's leaving the settled casters is drawn again where it was, once";
  EXPECT_GT(renderer->stats().movingCasters, 0) << "the mover should still be drawn over the copy";
  Rgba open = PixelAt(f, {-3, 0, -3});
  for (Vec3 j : joiners) EXPECT_LT(PixelAt(f, shadowOf(j)).r, open.r * 0.85) << "no shadow under a joiner at x " << j.x;
  EXPECT_LT(PixelAt(f, shadowOf(still)).r, open.r * 0.85) << "the settled caster lost its shadow";

  for (int i = 0; i < 70; ++i) f = DrawFrame();  // the mover settles too (it moved soon after settling: later)
  EXPECT_EQ(renderer->stats().movingCasters, 0);
  for (Vec3 j : joiners) EXPECT_LT(PixelAt(f, shadowOf(j)).r, open.r * 0.85) << "no shadow under a joiner at x " << j.x;
}

// Where a settled caster that leaves (smashed, knocked away) was, the cached map is cleared
// and drawn again: by every settled caster whose shadow falls there too.
TEST_F(RenderSceneTest, WhereALeaverWasTheSettledShadowsBehindItRemain) {
  camera = AddCamera({0, 10, 0}, kBackground);
  camera->transform()->SetEulerAngles({90, 0, 0});
  Material white("Floor"), box("Box");
  AddShape("Ground", PrimitiveMesh::Plane, {0, 0, 0}, &white);
  Vec3 d = renderer->lighting().lightDirection;
  const Vec3 low{0, 1.5f, 0}, high = low - d * (1.0f / -d.y);  // on the same ray, nearer the light
  const Vec3 floor = low + d * (low.y / -d.y);
  GameObject* leaver = AddShape("Leaver", PrimitiveMesh::Cube, low, &box, 0.5f);
  AddShape("Above", PrimitiveMesh::Cube, high, &box, 0.3f);
  for (float x : {-2.5f, 2.5f})  // they keep the light's box as it is
    for (float z : {-2.5f, 2.5f}) AddShape("Corner", PrimitiveMesh::Cube, {x, 2, z}, &box, 0.3f);
  Frame before;
  for (int i = 0; i < 40; ++i) before = DrawFrame();
  const int open = PixelAt(before, {1.5f, 0, -1.5f}).r;
  ASSERT_LT(DarkestRedNear(before, floor, 2), open * 0.85) << "no shadow where the two cast";
  eng->world().DestroyImmediate(leaver);
  Frame f = DrawFrame();
  EXPECT_EQ(renderer->stats().shadowRedraws, 0);
  EXPECT_EQ(renderer->stats().shadowPatches, 1);
  EXPECT_LT(DarkestRedNear(f, floor, 2), open * 0.85) << "the caster above the one that left lost its shadow";
}

// Furniture set out again from the pools when a stage is rebuilt jumps to its place, and its
// body then rewrites the transform every step with changes no texel shows until the physics
// puts it to sleep, seconds later; it joins the cached map a few frames after the jump.
TEST_F(RenderSceneTest, ABodySetDownJitteringAtRestSettles) {
  camera = AddCamera({0, 10, 0}, kBackground);
  camera->transform()->SetEulerAngles({90, 0, 0});
  Material white("Floor"), box("Box");
  AddShape("Ground", PrimitiveMesh::Plane, {0, 0, 0}, &white);
  AddShape("Still", PrimitiveMesh::Cube, {-2, 1, 1.5f}, &box, 0.5f);
  GameObject* body = AddShape("Body", PrimitiveMesh::Cube, {2, 1, -1.5f}, &box, 0.5f);
  for (int i = 0; i < 100; ++i) DrawFrame();  // it stood a while in the last stage
  const Vec3 place{1, 1, 1};
  for (int i = 0; i < 6; ++i) {
    body->transform()->SetPosition(place + Vec3(i % 2 ? 1e-5f : -1e-5f, 0, 0));
    DrawFrame();
  }
  EXPECT_EQ(renderer->stats().movingCasters, 0) << "a body set down and jittering at rest is still drawn as moving";
}

// A stage set out at once: its casters go into the cached map a part a frame, each drawn
// about once, instead of every one being drawn as moving for the first frames and then
// again as it joins the map. Its bodies sinking a little into their contacts in the first
// steps leave the map as it is; one knocked away at once is drawn as moving.
TEST_F(RenderSceneTest, AWholeSceneSetOutAtOnceHasEachShadowDrawnOnce) {
  camera = AddCamera({0, 10, 0}, kBackground);
  camera->transform()->SetEulerAngles({90, 0, 0});
  Material white("Floor"), box("Box");
  AddShape("Ground", PrimitiveMesh::Plane, {0, 0, 0}, &white);
  for (int i = 0; i < 10; ++i) DrawFrame();
  std::vector<Vec3> placed;
  std::vector<GameObject*> props;
  for (int row = 0; row < 15; ++row)
    for (int col = 0; col < 10; ++col) placed.push_back({-2.0f + 0.45f * col, 0.4f, -3.15f + 0.45f * row});
  for (Vec3 p : placed) props.push_back(AddShape("Prop", PrimitiveMesh::Cube, p, &box, 0.2f));

  const std::size_t knocked = 75;
  const Vec3 knockedTo = placed[knocked] + Vec3(0.2f, 0, 0.2f);
  int drawn = 0, mostInAFrame = 0;
  Frame f;
  for (int i = 0; i < 6; ++i) {
    if (i == 1 || i == 2)
      for (std::size_t p = 0; p < props.size(); ++p)
        props[p]->transform()->SetPosition(p == knocked ? knockedTo : placed[p] - Vec3(0, 0.002f * i, 0));
    f = DrawFrame();
    drawn += renderer->stats().shadowInstances;
    mostInAFrame = std::max(mostInAFrame, renderer->stats().shadowInstances);
  }
  EXPECT_LT(drawn, static_cast<int>(placed.size()) * 5 / 4) << "casters were drawn into the map over and over";
  EXPECT_LT(mostInAFrame, static_cast<int>(placed.size())) << "all of them were drawn in one frame";
  EXPECT_EQ(renderer->stats().movingCasters, 1) << "only the one knocked away moves";
  const int open = PixelAt(f, {2.4f, 0, 3.4f}).r;
  // One of the first to join, the one knocked away and one of the last, where the camera
  // sees the floor under them past the other props.
  for (Vec3 p : {placed[12], knockedTo, placed[133]})
    EXPECT_LT(PixelAt(f, ShadowOf(p)).r, open * 0.85) << "no shadow under the prop at " << p.x << ", " << p.z;
}

// The cached map of the settled casters is redrawn whenever that set changes or the light's
// box is refitted. A resting body's transform is rewritten every step with changes no texel
// shows; something animated slowly moves a little each frame; a piece that has fallen out
// of the world falls on for ever. None of them may keep the whole map redrawing.
TEST_F(RenderSceneTest, NoMotionKeepsTheSettledShadowsRedrawing) {
  struct Case {
    const char* what;
    Vec3 (*offset)(int frame);
    int mostRedraws;
  };
  const Case cases[] = {
      {"resting jitter", [](int i) { return Vec3(i % 2 ? 1e-5f : -1e-5f, 0, 0); }, 0},
      {"slow drift", [](int i) { return Vec3(2e-5f * static_cast<float>(i), 0, 0); }, 2},
      {"falling out of the world", [](int i) { return Vec3(0, -0.004f * static_cast<float>(i * i), 0); }, 30},
  };
  Material white("Floor"), box("Box");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng->world().DestroyNonPersistent();
    camera = AddCamera({0, 10, 0}, kBackground);
    camera->transform()->SetEulerAngles({90, 0, 0});
    AddShape("Ground", PrimitiveMesh::Plane, {0, 0, 0}, &white);
    AddShape("Still", PrimitiveMesh::Cube, {-2, 1, 1.5f}, &box, 0.5f);
    AddShape("Still", PrimitiveMesh::Cube, {2, 1, -1.5f}, &box, 0.5f);
    GameObject* mover = AddShape("Mover", PrimitiveMesh::Cube, {0, 1, 0}, &box, 0.5f);
    for (int i = 0; i < 40; ++i) DrawFrame();  // everything has settled
    int redraws = 0;
    for (int i = 1; i <= 300; ++i) {
      mover->transform()->SetPosition(Vec3(0, 1, 0) + c.offset(i));
      DrawFrame();
      redraws += renderer->stats().shadowRedraws;
    }
    EXPECT_LE(redraws, c.mostRedraws);
  }
}

TEST_F(RenderSceneTest, UnlitTexturedQuadShowsTheTextureTimesTheColourTheRightWayRound) {
  camera = AddCamera({0, 0, -3}, kBackground);
  // 2 x 2 texels: left column red, right column blue, in the texture's own orientation.
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
  auto* tex = renderer->textures().Add(std::make_unique<Texture>("LeftRed", 2, 2, px));
  tex->filter = TextureFilter::Nearest;
  Material m("Sign");
  m.SetShader("Unlit");
  m.SetColor({1, 1, 0.5f, 1});
  m.SetMainTexture("LeftRed");
  AddShape("Sign", PrimitiveMesh::Quad, {0, 0, 0}, &m, 2);

  Frame f = DrawFrame();
  ExpectNear(PixelAt(f, {-0.5f, 0, 0}), {255, 0, 0, 255}, 2, "u = 0 on the left");
  ExpectNear(PixelAt(f, {0.5f, 0, 0}), {0, 0, 128, 255}, 2, "u = 1 on the right, tinted");

  LogCapture log;
  m.SetMainTexture("NoSuchTexture");
  Frame again = DrawFrame();
  DrawFrame();
  EXPECT_EQ(log.Count("NoSuchTexture"), 1);
  ExpectNear(PixelAt(again, {0.5f, 0, 0}), {255, 255, 128, 255}, 2, "drawn without the missing texture");
}

TEST_F(RenderSceneTest, ParticlesAreSoftRoundDiscsFacingTheCamera) {
  camera = AddCamera({0, 0, -5}, kBackground);
  GameObject* fx = eng->world().CreateObject("Sparks");
  auto* p = fx->AddComponent<ParticleRenderer>();
  p->batch.particles.push_back({Vec3(0, 0, 0), 2.0f, Color(1, 1, 0, 1), 0});

  Frame f = DrawFrame();
  ExpectNear(PixelAt(f, {0, 0, 0}), {255, 255, 0, 255}, 2, "centre");
  Rgba bg{Byte(kBackground.r), Byte(kBackground.g), Byte(kBackground.b), 255};
  ExpectNear(PixelAt(f, {0.95f, 0.95f, 0}), bg, 1, "square corner outside the disc");
  EXPECT_EQ(renderer->stats().particlesDrawn, 1);

  p->batch.particles.clear();
  ExpectNear(PixelAt(DrawFrame(), {0, 0, 0}), bg, 1, "an emptied batch draws nothing");
}

TEST_F(RenderSceneTest, TransparentBackgroundClearsToBlack) {
  camera = AddCamera({0, 0, -5}, Color(0.5f, 0.9f, 0.3f, 0));
  Rgba c = DrawFrame().At(width / 2, height / 2);
  EXPECT_EQ(c.r + c.g + c.b, 0);
}

TEST_F(RenderSceneTest, OnlyAnOpaqueFullScreenCoverHidesTheSceneAndWhatComesAfterItStillShows) {
  camera = AddCamera({0, 0, -8}, kBackground);
  Material red("Red");
  red.SetColor({1, 0, 0, 1});
  AddShape("Cube", PrimitiveMesh::Cube, {0, 0, 0}, &red, 3);
  const Color cover{0.1f, 0.1f, 0.2f, 1};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  struct Case {
    const char* what;
    Rect2D rect;
    float alpha, radius;
    bool clipped, covers;
  } cases[] = {
      {"opaque, whole screen", {0, 0, w, h}, 1, 0, false, true},
      {"reaching past the screen", {-20, -20, w + 40, h + 40}, 1, 0, false, true},
      {"almost opaque", {0, 0, w, h}, 0.98f, 0, false, false},
      {"rounded corners", {0, 0, w, h}, 1, 6, false, false},
      {"inside a clip", {0, 0, w, h}, 1, 0, true, false},
      {"two pixels short", {0, 0, w - 2, h}, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw2D& d = renderer->draw2D();
    if (c.clipped) d.PushClip({0, 0, w, h});
    d.Rect(c.rect, Color(cover.r, cover.g, cover.b, c.alpha), c.radius);
    if (c.clipped) d.PopClip();
    d.Rect({0, 0, 10, 10}, Color(0, 1, 0, 1));  // drawn over the cover, like a HUD over a fade
    Frame f = DrawFrame();
    EXPECT_EQ(renderer->stats().sceneCovered, c.covers);
    EXPECT_EQ(renderer->stats().meshesDrawn > 0, !c.covers);
    EXPECT_GT(f.At(5, 5).g, 250);
    if (c.covers) ExpectNear(PixelAt(f, {0, 0, 0}), {Byte(cover.r), Byte(cover.g), Byte(cover.b), 255}, 1, "the cube's place");
  }
}

TEST_F(RenderSceneTest, ScreenshotIsTheFrameUprightAndOpaque) {
  camera = AddCamera({0, 0, -5}, kBackground);
  renderer->draw2D().Rect({0, 0, 10, 10}, Color(1, 0, 0, 1));  // bottom-left corner
  std::string path = (std::filesystem::temp_directory_path() / "render_test_shot.png").string();
  renderer->RequestScreenshot(path);
  Frame f = DrawFrame();
  EXPECT_FALSE(renderer->screenshotPending());

  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  const stbi_uc* bottomLeft = png + (static_cast<std::size_t>(h - 5) * w + 5) * 4;  // image rows go top-down
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[1], 0);
  Rgba mid = f.At(width / 2, height / 2);
  const stbi_uc* centre = png + (static_cast<std::size_t>(h - 1 - height / 2) * w + width / 2) * 4;
  EXPECT_EQ(centre[0], mid.r);
  EXPECT_EQ(centre[2], mid.b);
  EXPECT_EQ(centre[3], 255);
  stbi_image_free(png);
  std::remove(path.c_str());
}

}  // namespace
