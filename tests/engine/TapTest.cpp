#include <gtest/gtest.h>

#include <stdexcept>

#include "UiFixture.h"
#include "engine/BoxCollider.h"
#include "engine/TapSystem.h"

using namespace engine;

namespace {

class TapCounter : public Component {
 public:
  int taps = 0;
  void OnTap() override { ++taps; }
};

class BrokenTap : public Component {
 public:
  void OnTap() override { throw std::runtime_error("tap handler broke"); }
};

// Two 2 m boxes in front of the main camera, 3 m apart; "N" is a point that hits nothing.
class TapTest : public enginetest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    eng.System<TapSystem>();
    GameObject* cam = CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    a = MakeBox("A", {0, 0, 0});
    b = MakeBox("B", {3, 0, 0});
  }
  TapCounter* MakeBox(const std::string& name, Vec3 at) {
    GameObject* o = CreateObject(name);
    o->transform()->SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    return o->AddComponent<TapCounter>();
  }
  Vec2 At(char where) {
    Vec3 world = where == 'A' ? Vec3(0, 0, 0) : where == 'B' ? Vec3(3, 0, 0) : Vec3(-2.5f, 2.5f, 0);
    Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void DownUpInOneFrame(Vec2 at) {
    script->Add(frame() + 1, {InputEvent::Type::PointerDown, at});
    script->Add(frame() + 1, {InputEvent::Type::PointerUp, at});
    eng.RunFrame();
  }
  TapCounter* a = nullptr;
  TapCounter* b = nullptr;
};

TEST_F(TapTest, ATapIsAPressAndReleaseOverTheSameCollider) {
  // Each step is one frame: D = down, M = move, U = up, X = down and up in one frame,
  // followed by where (A, B or N for nothing).
  struct Case {
    const char* what;
    const char* steps;
    int tapsA, tapsB;
  };
  const Case cases[] = {
      {"press and release on A", "DA UA", 1, 0},
      {"released over another collider", "DA UB", 0, 0},
      {"pressed on nothing", "DN UA", 0, 0},
      {"left the collider and came back", "DA MB MN MA UA", 1, 0},
      {"pressed and released in one frame", "XB", 0, 1},
      {"two taps in a row", "DA UA DB UB DA UA", 2, 1},
  };
  for (const Case& c : cases) {
    a->taps = b->taps = 0;
    for (const char* s = c.steps; *s; s += (s[2] ? 3 : 2)) {
      Vec2 at = At(s[1]);
      switch (s[0]) {
        case 'D': Down(at); break;
        case 'M': Move(at); break;
        case 'U': Up(at); break;
        case 'X': DownUpInOneFrame(at); break;
      }
    }
    EXPECT_EQ(a->taps, c.tapsA) << c.what;
    EXPECT_EQ(b->taps, c.tapsB) << c.what;
  }
}

TEST_F(TapTest, APressThatTheUiTookTapsNothing) {
  GameObject* canvas = MakeCanvas("HUD");
  // An image over box A, in canvas units from the centre (one unit = one pixel here).
  Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};
  MakeImage("TouchToStart", canvas, At('A') - centre, {300, 300});
  Down(At('A'));
  Up(At('A'));
  EXPECT_EQ(a->taps, 0);
  // Released over the UI after a press on a scene object: still a tap on the object.
  Down(At('B'));
  Up(At('B'));
  EXPECT_EQ(b->taps, 1);
}

TEST_F(TapTest, EveryEnabledComponentOfTheObjectHearsTheTap) {
  auto* second = a->gameObject()->AddComponent<TapCounter>();
  auto* disabled = a->gameObject()->AddComponent<TapCounter>();
  disabled->SetEnabled(false);
  a->gameObject()->AddComponent<BrokenTap>();
  auto* afterBroken = a->gameObject()->AddComponent<TapCounter>();
  auto* child = CreateObject("Handle", a->transform())->AddComponent<TapCounter>();
  Down(At('A'));
  Up(At('A'));
  EXPECT_EQ(a->taps, 1);
  EXPECT_EQ(second->taps, 1);
  EXPECT_EQ(disabled->taps, 0);
  EXPECT_EQ(afterBroken->taps, 1);  // the broken handler is reported and the rest go on
  EXPECT_EQ(child->taps, 0);        // only the collider's own object
  EXPECT_EQ(log.Count("OnTap"), 1);
  EXPECT_EQ(log.Count("tap handler broke"), 1);
}

}  // namespace
