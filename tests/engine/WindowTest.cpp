#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlInputSource.h"
#include "engine/Window.h"

using namespace engine;

// Mesa's GL driver module leaks a few bytes at exit that no suppression can name; this
// executable alone runs without leak detection.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// One window for the whole suite: opening GL contexts over and over is slow on Mesa.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No X server needed, and no window pops up on a desktop: SDL's offscreen driver
    // gives a GL context through EGL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = Window::Open().release();
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
    Screen::SetSize(540, 960);
  }
  void SetUp() override { ASSERT_NE(window, nullptr) << "no window on the offscreen video driver"; }
  static Window* window;
};
Window* WindowTest::window = nullptr;

TEST_F(WindowTest, OpensAPortraitWindowWithAWorkingCoreContext) {
  EXPECT_EQ(Window::main(), window);
  EXPECT_GE(window->glVersion(), 33);
  EXPECT_EQ(window->size(), (PixelSize{540, 960}));
  PixelSize d = window->DrawableSize();
  EXPECT_EQ(Screen::width(), d.width);
  EXPECT_EQ(Screen::height(), d.height);

  // The renderer's calls go through libepoxy into this context.
  window->MakeCurrent();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  window->SwapBuffers();
  EXPECT_NE(Window::GetGlProcAddress("glDrawArrays"), nullptr);
}

TEST_F(WindowTest, TheGamesIconIsShownAndABadOneIsOneWarning) {
  LogCapture log;
  EXPECT_TRUE(window->SetIcon(std::string(SMASHROOM_SOURCE_DATA_DIR) + "/icons/smashroom.png"));
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_FALSE(window->SetIcon(std::string(SMASHROOM_SOURCE_DATA_DIR) + "/scenes/Game.json"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("WINDOW: cannot read the icon"), std::string::npos);
}

TEST_F(WindowTest, ASecondWindowIsRefused) {
  LogCapture log;
  EXPECT_EQ(Window::Open(), nullptr);
  EXPECT_EQ(log.Count("WINDOW: "), 1);
  EXPECT_EQ(Window::main(), window);
}

TEST_F(WindowTest, ResizeReachesScreenAndMouseIsScaledToIt) {
  Engine eng;
  eng.SetInputSource(std::make_unique<SdlInputSource>());
  SDL_Window* sdlWindow = SDL_GetWindowFromID(window->id());
  ASSERT_NE(sdlWindow, nullptr);
  SDL_SetWindowSize(sdlWindow, 600, 1000);
  eng.RunFrame();  // the resize event arrives with the frame's events
  EXPECT_EQ(window->size(), (PixelSize{600, 1000}));
  EXPECT_EQ(Screen::width(), window->DrawableSize().width);
  EXPECT_EQ(Screen::height(), window->DrawableSize().height);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window->id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 150;
  e.button.y = 250;
  SDL_PushEvent(&e);
  eng.RunFrame();
  float sx = static_cast<float>(window->DrawableSize().width) / 600;
  float sy = static_cast<float>(window->DrawableSize().height) / 1000;
  EXPECT_TRUE(eng.input().GetPointerDown());
  EXPECT_FLOAT_EQ(eng.input().pointerPosition().x, 150 * sx);
  EXPECT_FLOAT_EQ(eng.input().pointerPosition().y, window->DrawableSize().height - 250 * sy);
  SDL_SetWindowSize(sdlWindow, 540, 960);
  eng.RunFrame();
}

TEST_F(WindowTest, F11TogglesFullScreen) {
  Engine eng;
  eng.SetInputSource(std::make_unique<SdlInputSource>());
  ASSERT_FALSE(window->fullscreen());
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window->id();
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
  eng.RunFrame();
  EXPECT_TRUE(window->fullscreen());
  EXPECT_TRUE(eng.input().GetKeyDown(Key::F11));
  SDL_PushEvent(&e);
  eng.RunFrame();
  EXPECT_FALSE(window->fullscreen());
  EXPECT_FALSE(eng.quitRequested());
}

// What the renderer relies on: its context is current in the render step.
class ContextProbe : public EngineSystem {
 public:
  int order() const override { return 1000; }
  void OnRender() override { currentInRender = SDL_GL_GetCurrentContext() != nullptr; }
  bool currentInRender = false;
};

TEST_F(WindowTest, AnAttachedEngineRendersIntoTheWindow) {
  Engine eng(EngineSettings{.headless = false});
  window->AttachTo(eng);
  auto& probe = eng.System<ContextProbe>();
  SDL_GL_MakeCurrent(SDL_GetWindowFromID(window->id()), nullptr);
  eng.RunFrame();
  EXPECT_TRUE(probe.currentInRender);
}

}  // namespace
