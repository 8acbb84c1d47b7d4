/*
 * Records a frame's 2D drawing as a flat list of commands in call order, so that later ones land
 * on top. The drawing and clip calls take a reset slot from Add and fill in the fields their kind
 * needs; nothing is drawn here. OpaqueCover reads the recorded list back to find the command from
 * which drawing may start.
 */
#include "engine/Draw2D.h"

#include <algorithm>

#include "render/FontLibrary.h"

namespace engine {

// Rectangles that do not meet give a zero size, not a negative one: x spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and width 0.
Rect2D Rect2D::Intersect(const Rect2D& a, const Rect2D& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Slots past count_ are leftovers waiting for reuse, so the list grows only when all are taken.
// Fill the returned slot before the next Add, which may grow the list.
Draw2D::Command& Draw2D::Add(Command::Kind kind) {
  if (count_ == commands_.size()) commands_.emplace_back();
  Command& c = commands_[count_++];
  // Assigning field by field keeps the strings' buffers of earlier frames.
  c.kind = kind;
  c.rect = {};
  c.color = Color::White();
  c.cornerRadius = 0;
  c.uv = {0, 0, 1, 1};
  c.texture.clear();
  c.textureRef = nullptr;
  c.text.clear();
  c.style = {};
  return c;
}

void Draw2D::Rect(const Rect2D& rect, const Color& color, float cornerRadius) {
  Command& c = Add(Command::Kind::Rect);
  c.rect = rect;
  c.color = color;
  c.cornerRadius = cornerRadius;
}

void Draw2D::Image(const Rect2D& rect, const std::string& textureName, const Color& tint, float cornerRadius,
                   const Rect2D& uv) {
  Command& c = Add(Command::Kind::Image);
  c.rect = rect;
  c.color = tint;
  c.cornerRadius = cornerRadius;
  c.uv = uv;
  c.texture = textureName;
}

void Draw2D::Image(const Rect2D& rect, Texture* texture, const Color& tint, float cornerRadius, const Rect2D& uv) {
  Command& c = Add(Command::Kind::Image);
  c.rect = rect;
  c.color = tint;
  c.cornerRadius = cornerRadius;
  c.uv = uv;
  c.textureRef = texture;
}

void Draw2D::Text(const Rect2D& rect, std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return;
  Command& c = Add(Command::Kind::Text);
  c.rect = rect;
  c.color = style.color;
  c.text.assign(utf8);
  c.style = style;
}

void Draw2D::PushClip(const Rect2D& rect) { Add(Command::Kind::PushClip).rect = rect; }

void Draw2D::PopClip() { Add(Command::Kind::PopClip); }

// Index of the last command that hides all those before it, or nothing. A cover outside every clip
// also means that drawing can start there with an empty clip stack.
std::optional<std::size_t> Draw2D::OpaqueCover(int width, int height) const {
  // Pixels are filled by their centres, so an edge within half a pixel of the screen's
  // still covers it.
  constexpr float kHalfPixel = 0.5f;
  std::optional<std::size_t> cover;
  int clipDepth = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const Command& c = commands_[i];
    if (c.kind == Command::Kind::PushClip) ++clipDepth;
    // A pop without a push is ignored, as Draw2DPass::Draw does, so both agree on the depth.
    if (c.kind == Command::Kind::PopClip && clipDepth > 0) --clipDepth;
    if (c.kind != Command::Kind::Rect || clipDepth > 0 || c.color.a < 1 || c.cornerRadius > 0) continue;
    // At width 1920 a rectangle from 0.5 to 1919.5 still counts as covering the row.
    if (c.rect.x <= kHalfPixel && c.rect.y <= kHalfPixel && c.rect.xMax() >= width - kHalfPixel &&
        c.rect.yMax() >= height - kHalfPixel)
      cover = i;
  }
  return cover;
}

Vec2 Draw2D::MeasureText(std::string_view utf8, float size, bool bold, float wrapWidth) const {
  return fonts_->Layout(utf8, size, bold, wrapWidth).size;
}

}  // namespace engine
