#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Window.h"

namespace rendertest {

constexpr int kWidth = 120;
constexpr int kHeight = 200;

// One small window for the whole executable: a second one is refused, and opening GL
// contexts over and over is slow on Mesa.
inline engine::Window* TestWindow() {
  static engine::Window* window = [] {
    engine::WindowSettings s;
    s.title = "render tests";
    s.width = kWidth;
    s.height = kHeight;
    s.resizable = false;
    s.vsync = false;
    return engine::Window::Open(s).release();
  }();
  return window;
}

struct Rgba {
  int r, g, b, a;
};

// A drawn frame read back, addressed with the origin at the bottom-left like screen points.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  Rgba At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// A non-headless engine (the render step runs) drawing into the test window.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window = TestWindow();
    if (!window) GTEST_SKIP() << "no GL context can be made on this machine (SDL video driver: offscreen)";
    window->MakeCurrent();
    eng = std::make_unique<engine::Engine>(engine::EngineSettings{.headless = false, .targetFrameRate = 0});
    renderer = &eng->System<engine::Renderer>();
    width = engine::Screen::width();
    height = engine::Screen::height();
  }
  void TearDown() override { eng.reset(); }

  engine::Camera* AddCamera(engine::Vec3 position, engine::Color background) {
    engine::GameObject* o = eng->world().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->transform()->SetPosition(position);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    return cam;
  }

  Frame DrawFrame() {
    eng->RunFrame();
    Frame f{width, height, renderer->ReadPixels(width, height)};
    window->SwapBuffers();
    return f;
  }

  engine::Window* window = nullptr;
  std::unique_ptr<engine::Engine> eng;
  engine::Renderer* renderer = nullptr;
  int width = 0, height = 0;
};

}  // namespace rendertest
