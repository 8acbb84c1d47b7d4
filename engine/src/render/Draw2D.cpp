#include "engine/Draw2D.h"

#include <algorithm>

#include "render/FontLibrary.h"

namespace engine {

Rect2D Rect2D::Intersect(const Rect2D& a, const Rect2D& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Draw2D::Rect(const Rect2D& rect, const Color& color, float cornerRadius) {
  Command c;
  c.kind = Command::Kind::Rect;
  c.rect = rect;
  c.color = color;
  c.cornerRadius = cornerRadius;
  commands_.push_back(std::move(c));
}

void Draw2D::Image(const Rect2D& rect, const std::string& textureName, const Color& tint, float cornerRadius,
                   const Rect2D& uv) {
  Command c;
  c.kind = Command::Kind::Image;
  c.rect = rect;
  c.color = tint;
  c.cornerRadius = cornerRadius;
  c.uv = uv;
  c.texture = textureName;
  commands_.push_back(std::move(c));
}

void Draw2D::Image(const Rect2D& rect, Texture* texture, const Color& tint, float cornerRadius, const Rect2D& uv) {
  Command c;
  c.kind = Command::Kind::Image;
  c.rect = rect;
  c.color = tint;
  c.cornerRadius = cornerRadius;
  c.uv = uv;
  c.textureRef = texture;
  commands_.push_back(std::move(c));
}

void Draw2D::Text(const Rect2D& rect, std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return;
  Command c;
  c.kind = Command::Kind::Text;
  c.rect = rect;
  c.color = style.color;
  c.text = std::string(utf8);
  c.style = style;
  commands_.push_back(std::move(c));
}

void Draw2D::PushClip(const Rect2D& rect) {
  Command c;
  c.kind = Command::Kind::PushClip;
  c.rect = rect;
  commands_.push_back(std::move(c));
}

void Draw2D::PopClip() {
  Command c;
  c.kind = Command::Kind::PopClip;
  commands_.push_back(std::move(c));
}

Vec2 Draw2D::MeasureText(std::string_view utf8, float size, bool bold, float wrapWidth) const {
  return fonts_->Layout(utf8, size, bold, wrapWidth).size;
}

}  // namespace engine
