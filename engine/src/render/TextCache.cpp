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
  TextKeyView key{text, PackTextParams(static_cast<float>(std::lround(size)), bold)};
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    it->second.lastUsed = frame_;
    return it->second.line;
  }
  Line line;
  std::vector<uint8_t> rgba;
  if (fonts_.RenderLine(std::string(text), size, bold, line.width, line.height, rgba)) {
    line.texture = device_.NewTexture();
    // Lines are drawn pixel for pixel at the size they were rendered: no filtering needed.
    UploadRgba(line.texture, line.width, line.height, rgba.data(), false, false);
  }
  lines_.emplace(TextKey{std::string(text), key.params}, Entry{line, frame_});
  return line;
}

void TextCache::EndFrame() {
  ++frame_;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed <= kKeepFrames) {
      ++it;
      continue;
    }
    if (it->second.line.texture) device_.DeleteTexture(it->second.line.texture);
    it = lines_.erase(it);
  }
}

}  // namespace engine::render
