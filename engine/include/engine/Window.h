#pragma once
#include <memory>
#include <string>

namespace engine {

class Engine;

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct WindowSettings {
  std::string title = "smashroom";
  int width = 540;  // window units; the drawable may have more pixels on a high-DPI screen
  int height = 960;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  /// May open on SDL's offscreen driver when there is no display. Off, a run with no display
  /// fails instead of playing in a window no one sees. SDL_VIDEODRIVER set in the environment
  /// is an explicit choice and always honoured.
  bool allowOffscreen = false;
  /// PNG shown by the window manager and task bar; empty for none.
  std::string iconPath;
};

/// The game's one window with its OpenGL 3.3 core context. While it is open,
/// Screen::SetSize follows its drawable size.
class Window {
 public:
  /// Opens the window and makes its context current; null, after one "WINDOW: " error
  /// line, when there is no display, or the video driver or the GL context is not available.
  static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
  /// Starts loading the OpenGL driver in the background, as Open does: called as early as
  /// start-up allows, the loading overlaps the work before the window opens.
  static void Prepare();
  /// The open window, null when none is (headless runs).
  static Window* main();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Has the engine draw into this window: the context is made current before the
  /// render step and each rendered frame is shown after it.
  void AttachTo(Engine& engine);

  void MakeCurrent();
  void SwapBuffers();
  /// Size of the GL framebuffer in pixels.
  PixelSize DrawableSize() const { return drawable_; }
  /// Size in window units, the units of the OS's mouse coordinates.
  PixelSize size() const { return size_; }
  /// Looks a GL function up in the context's driver (libepoxy does this on its own).
  static void* GetGlProcAddress(const char* name);
  /// GL version of the context, e.g. 33 for 3.3.
  int glVersion() const { return glVersion_; }

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetTitle(const std::string& title);
  std::string title() const;
  /// Shows this PNG as the window's icon; false, after one warning, when it cannot be read.
  bool SetIcon(const std::string& path);

  /// Re-reads the window and drawable sizes and passes the drawable size to Screen. The
  /// drawable is the GL surface's own size, which a mode change may not move as SDL says.
  void RefreshSize();
  /// Once a frame before drawing: re-reads the sizes for a while after a mode change, since
  /// the window system may settle them only frames later and send no event when it does.
  void OnFrame();
  /// The SDL window id, to match events to this window.
  unsigned id() const { return id_; }

 private:
  struct Handles;
  Window();
  std::unique_ptr<Handles> handles_;
  PixelSize size_;
  PixelSize drawable_;
  int glVersion_ = 0;
  unsigned id_ = 0;
  bool fullscreen_ = false;
  int recheckFrames_ = 0;
};

}  // namespace engine
