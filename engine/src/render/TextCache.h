#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "render/FontLibrary.h"
#include "render/GlDevice.h"
#include "render/TextKey.h"

namespace engine::render {

/// GL textures of rendered text lines, white with coverage in alpha (the draw tints them).
/// Lines unused for a while are freed, so changing texts (a counter) do not pile up.
class TextCache {
 public:
  struct Line {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
  };
  TextCache(GlDevice& device, FontLibrary& fonts) : device_(device), fonts_(fonts) {}
  /// The texture of one line; texture 0 when there is nothing to draw.
  Line Get(std::string_view text, float size, bool bold);
  /// Frees the lines not used in the last few frames.
  void EndFrame();
  std::size_t size() const { return lines_.size(); }

 private:
  struct Entry {
    Line line;
    uint64_t lastUsed;
  };
  GlDevice& device_;
  FontLibrary& fonts_;
  std::unordered_map<TextKey, Entry, TextKeyHash, TextKeyEqual> lines_;
  uint64_t frame_ = 0;
};

}  // namespace engine::render
