#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  std::size_t size() const { return live_; }

 private:
  struct Entry {
    TextKey key;
    Line line;
    uint64_t lastUsed = 0;
    bool used = false;  // freed entries keep their strings' buffers for the next line
  };
  GlDevice& device_;
  FontLibrary& fonts_;
  // A HUD shows a few dozen lines at most: a short list searched in order, whose freed
  // entries are reused, costs less than a map and allocates nothing in a steady frame.
  std::vector<Entry> lines_;
  std::vector<uint8_t> rgba_;  // scratch of a line being rendered
  std::string text_;
  std::size_t live_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine::render
