#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "render/TextKey.h"

struct _TTF_Font;

namespace engine::render {

/// Lines of a text broken for a width, with their pixel widths.
struct TextLayout {
  std::vector<std::string> lines;
  std::vector<float> widths;
  float lineHeight = 0;
  Vec2 size{0, 0};
};

/// The UI font (Quicksand from the system, DejaVu Sans when it is missing) at the pixel
/// sizes asked for, through SDL_ttf. Works without a window or GL context.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool available() const { return !regularPath_.empty(); }
  const std::string& regularPath() const { return regularPath_; }

  /// Breaks at newlines and, when wrapWidth > 0, between words so that lines fit it. The
  /// layouts of the most recent texts are kept (a HUD lays the same texts out every frame):
  /// the reference is valid until the next call.
  const TextLayout& Layout(std::string_view utf8, float size, bool bold, float wrapWidth);
  /// One line in white with coverage in alpha, RGBA rows bottom-up; false when nothing to draw.
  bool RenderLine(const std::string& line, float size, bool bold, int& width, int& height,
                  std::vector<uint8_t>& rgba);

 private:
  struct OpenFont {
    int pixels;
    bool bold;
    _TTF_Font* font;
  };
  _TTF_Font* Font(float size, bool bold);
  void Compute(TextLayout& out, std::string_view utf8, float size, bool bold, float wrapWidth);
  float LineWidth(_TTF_Font* font, const std::string& line);

  std::string regularPath_;
  std::string boldPath_;
  std::vector<char> regularData_, boldData_;  // the files' bytes; the open fonts read them
  std::list<OpenFont> fonts_;  // most recently used first
  struct CachedLayout {
    std::string text;
    uint64_t params = 0;
    uint64_t lastUsed = 0;
    TextLayout layout;
  };
  static constexpr std::size_t kLayoutSlots = 128;
  std::vector<CachedLayout> layouts_;  // reserved: slots never move
  uint64_t uses_ = 0;
  std::string line_, candidate_;  // scratch of Compute
  bool ttfReady_ = false;
  bool warned_ = false;
};

}  // namespace engine::render
