#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

namespace render {
class FontLibrary;
}

/// A rectangle in drawable pixels, origin at the bottom-left of the screen, y up.
struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  /// The overlap of two rectangles (zero size when they do not meet).
  static Rect2D Intersect(const Rect2D& a, const Rect2D& b);
  friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;  // pixel height of the font
  Color color = Color::White();
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool bold = false;
  /// Breaks lines at the rectangle's width; otherwise a line may run past it.
  bool wrap = true;
};

/// The screen-space list drawn over the 3D scene, in the order the calls are made.
/// It is filled during the frame (up to the render step) and emptied at its end.
class Draw2D {
 public:
  /// The renderer owns the list; fonts serve text measuring and layout.
  explicit Draw2D(render::FontLibrary& fonts) : fonts_(&fonts) {}
  Draw2D(const Draw2D&) = delete;
  Draw2D& operator=(const Draw2D&) = delete;

  struct Command {
    enum class Kind { Rect, Image, Text, PushClip, PopClip };
    Kind kind = Kind::Rect;
    Rect2D rect;
    Color color = Color::White();
    float cornerRadius = 0;
    Rect2D uv{0, 0, 1, 1};
    std::string texture;  // Image by asset name
    Ref<Texture> textureRef;  // Image by handle
    std::string text;
    TextStyle style;
  };

  /// A filled rectangle; cornerRadius in pixels rounds its corners (clamped to half the short side).
  void Rect(const Rect2D& rect, const Color& color, float cornerRadius = 0);
  /// A textured rectangle, tinted; uv picks the part of the texture (0..1, origin bottom-left).
  void Image(const Rect2D& rect, const std::string& textureName, const Color& tint = Color::White(),
             float cornerRadius = 0, const Rect2D& uv = {0, 0, 1, 1});
  void Image(const Rect2D& rect, Texture* texture, const Color& tint = Color::White(), float cornerRadius = 0,
             const Rect2D& uv = {0, 0, 1, 1});
  /// UTF-8 text laid out inside the rectangle by the style's alignment.
  void Text(const Rect2D& rect, std::string_view utf8, const TextStyle& style = {});
  /// Later commands draw only inside rect (intersected with the clip already in force).
  void PushClip(const Rect2D& rect);
  void PopClip();

  /// Width and height in pixels the text takes (wrapWidth 0 = no wrapping). Needs no GL context.
  Vec2 MeasureText(std::string_view utf8, float size, bool bold = false, float wrapWidth = 0) const;

  std::span<const Command> commands() const { return {commands_.data(), count_}; }
  /// The last command that hides everything drawn before it, the 3D scene included: an
  /// opaque, square-cornered, unclipped rectangle over the whole width x height screen (a
  /// full-screen cover during a fade). None when nothing covers the screen.
  std::optional<std::size_t> OpaqueCover(int width, int height) const;
  /// Empties the list; the commands' storage (their strings too) is kept for the next frame.
  void Clear() { count_ = 0; }

 private:
  /// The next command, reset to its defaults.
  Command& Add(Command::Kind kind);

  render::FontLibrary* fonts_;
  std::vector<Command> commands_;
  std::size_t count_ = 0;
};

}  // namespace engine
