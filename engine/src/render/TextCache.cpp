/*
 * Renders a text line on its first request and returns the same texture on later ones. Get stamps
 * entries with the frame count. EndFrame advances that count and deletes textures whose stamp is
 * too old.
 */
#include "render/TextCache.h"

#include <cmath>
#include <vector>

#include "render/GpuTextureCache.h"

namespace engine::render {

namespace {
constexpr uint64_t kKeepFrames = 90;
}

TextCache::Line TextCache::Get(std::string_view text, float size, bool bold) {
  // Lines are rendered at whole pixel sizes.
  const uint64_t params = PackTextParams(static_cast<float>(std::lround(size)), bold);
  Entry* free = nullptr;
  for (Entry& e : lines_) {
    if (!e.used) {
      if (!free) free = &e;
      continue;
    }
    if (e.key.params == params && e.key.text == text) {
      e.lastUsed = frame_;
      return e.line;
    }
  }
  if (!free) free = &lines_.emplace_back();
  Line line;
  text_.assign(text);
  if (fonts_.RenderLine(text_, size, bold, line.width, line.height, rgba_)) {
    line.texture = device_.NewTexture();
    // Lines are drawn pixel for pixel at the size they were rendered: no filtering needed.
    UploadRgba(line.texture, line.width, line.height, rgba_.data(), false, false);
  }
  // A failed render is stored too, with texture 0, so it is not retried on every request.
  free->key.text.assign(text);
  free->key.params = params;
  free->line = line;
  free->lastUsed = frame_;
  free->used = true;
  ++live_;
  return line;
}

void TextCache::EndFrame() {
  ++frame_;
  for (Entry& e : lines_) {
    // A line last used at frame 10 stays through 100 and goes when the count reaches 101.
    if (!e.used || frame_ - e.lastUsed <= kKeepFrames) continue;
    if (e.line.texture) device_.DeleteTexture(e.line.texture);
    e.line = {};
    e.used = false;
    --live_;
  }
}

}  // namespace engine::render
