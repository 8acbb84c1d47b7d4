#include "engine/Window.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string_view>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/sdl/GlDriverWarmup.h"
#include "platform/sdl/SurfaceSize.h"
#include "platform/sdl/WindowPresenter.h"

namespace engine {

namespace {
Window* gMain = nullptr;
// Frames after a mode change during which the sizes are re-read (half a second at 60 fps).
constexpr int kRecheckFrames = 30;

// Drivers that show nothing on a screen: SDL falls back to them when no display is reachable.
bool IsInvisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

struct Window::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;

  ~Handles() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::Window() : handles_(std::make_unique<Handles>()) {}

Window::~Window() {
  if (gMain == this) gMain = nullptr;
}

Window* Window::main() { return gMain; }

void Window::Prepare() { WarmUpGlDriver(); }

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
  if (gMain) {
    Log::Error("WINDOW: a window is already open; only one is supported");
    return nullptr;
  }
  SDL_SetMainReady();
  // Without this, Windows scales the whole window up and blurs it on high-DPI screens.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // A mouse must not also arrive as a finger; the reverse (mouse events made from
  // touch) is filtered by the input source.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // The driver loads while SDL talks to the display server.
  WarmUpGlDriver();
  std::unique_ptr<Window> w(new Window());
  Handles& h = *w->handles_;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("WINDOW: cannot start SDL video: {}", SDL_GetError());
    return nullptr;
  }
  h.videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!settings.allowOffscreen && !(chosen && *chosen) && driver && IsInvisibleDriver(driver)) {
    Log::Error(
        "WINDOW: no display to show a window on (DISPLAY and WAYLAND_DISPLAY are unset or unreachable); "
        "run it on a desktop, or use --headless, --screenshot or SDL_VIDEODRIVER=offscreen");
    return nullptr;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  h.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              settings.width > 0 ? settings.width : 540, settings.height > 0 ? settings.height : 960,
                              flags);
  if (!h.window) {
    Log::Error("WINDOW: cannot open a window on the '{}' video driver: {}", SDL_GetCurrentVideoDriver(),
               SDL_GetError());
    return nullptr;
  }
  h.context = SDL_GL_CreateContext(h.window);
  if (!h.context) {
    Log::Error("WINDOW: no OpenGL 3.3 core context on the '{}' video driver: {}", SDL_GetCurrentVideoDriver(),
               SDL_GetError());
    return nullptr;
  }
  int major = 0, minor = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  w->glVersion_ = major * 10 + minor;
  if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);

  if (!settings.iconPath.empty()) w->SetIcon(settings.iconPath);
  w->id_ = SDL_GetWindowID(h.window);
  w->fullscreen_ = settings.fullscreen;
  w->RefreshSize();
  gMain = w.get();
  Log::Info("WINDOW: {} x {} ({} x {} pixels), OpenGL {}.{} on '{}'", w->size_.width, w->size_.height,
            w->drawable_.width, w->drawable_.height, major, minor, SDL_GetCurrentVideoDriver());
  return w;
}

void Window::AttachTo(Engine& engine) { engine.System<WindowPresenter>(); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(handles_->window, handles_->context); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(handles_->window); }

void* Window::GetGlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(handles_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("WINDOW: cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
    return;
  }
  fullscreen_ = on;
  RefreshSize();
  recheckFrames_ = kRecheckFrames;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(handles_->window, title.c_str()); }

bool Window::SetIcon(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_set_flip_vertically_on_load(0);
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Warning("WINDOW: cannot read the icon {}: {}", path, stbi_failure_reason());
    return false;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(handles_->window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
  return icon != nullptr;
}

std::string Window::title() const { return SDL_GetWindowTitle(handles_->window); }

void Window::RefreshSize() {
  PixelSize window, drawable;
  SDL_GetWindowSize(handles_->window, &window.width, &window.height);
  SDL_GL_GetDrawableSize(handles_->window, &drawable.width, &drawable.height);
  // Some drivers report no drawable before the first swap.
  if (drawable.width <= 0 || drawable.height <= 0) drawable = window;
  // Only X11 contexts can be GLX ones; asking elsewhere would load a GL library for nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  PixelSize surface = driver && std::string_view(driver) == "x11" ? CurrentGlxSurfaceSize() : PixelSize{};
  if (surface.width > 0 && surface.height > 0 && window.width > 0 && window.height > 0 && surface != drawable) {
    // SDL's sizes ran ahead of the surface (a full-screen switch no window manager carried
    // out): the surface is what is drawn and seen, in the same units-to-pixels ratio.
    float sx = static_cast<float>(drawable.width) / window.width, sy = static_cast<float>(drawable.height) / window.height;
    window = {static_cast<int>(surface.width / sx + 0.5f), static_cast<int>(surface.height / sy + 0.5f)};
    drawable = surface;
  }
  size_ = window;
  drawable_ = drawable;
  Screen::SetSize(drawable_.width, drawable_.height);
}

void Window::OnFrame() {
  if (recheckFrames_ <= 0) return;
  --recheckFrames_;
  RefreshSize();
}

}  // namespace engine
