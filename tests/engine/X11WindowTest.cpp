// Runs under a bare X server (xvfb-run, no window manager): what a player without a desktop
// environment, or a kiosk, gets.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SdlInputSource.h"
#include "engine/Window.h"

using namespace engine;

// Mesa's GL driver module leaks a few bytes at exit that no suppression can name.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

SDL_Event Key(unsigned windowId, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = windowId;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

TEST(X11WindowTest, FullScreenWithoutAWindowManagerKeepsThePictureWhole) {
  std::unique_ptr<Window> window = Window::Open();
  ASSERT_NE(window, nullptr);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  const PixelSize whole = window->DrawableSize();
  Engine eng({/*headless=*/false});
  window->AttachTo(eng);
  eng.SetInputSource(std::make_unique<SdlInputSource>());
  // No window manager carries the switch out, so the surface keeps its size; SDL alone would
  // claim the display's size and the picture would be drawn into a corner of it.
  for (SDL_Event e : {Key(window->id(), SDLK_F11), Key(window->id(), SDLK_F11),
                      Key(window->id(), SDLK_RETURN, KMOD_LALT), Key(window->id(), SDLK_RETURN, KMOD_LALT)}) {
    bool wasFullscreen = window->fullscreen();
    SDL_PushEvent(&e);
    eng.RunFrames(3);
    EXPECT_NE(window->fullscreen(), wasFullscreen);
    EXPECT_EQ(window->DrawableSize(), whole);
    EXPECT_EQ(Screen::width(), whole.width);
    EXPECT_EQ(Screen::height(), whole.height);
  }
}

}  // namespace
