#pragma once
#include <epoxy/gl.h>

#include <unordered_map>

#include "engine/Object.h"
#include "engine/Texture.h"
#include "render/GlDevice.h"

namespace engine::render {

/// GL copies of Texture assets, re-uploaded when an asset's pixels change and dropped
/// when the asset is gone.
class GpuTextureCache {
 public:
  explicit GpuTextureCache(GlDevice& device);
  /// The GL texture of the asset; the 1 x 1 white one for null.
  GLuint Get(const Texture* texture);
  GLuint white() const { return white_; }
  /// Frees the copies of destroyed assets.
  void Purge();

 private:
  struct Entry {
    GLuint name;
    uint64_t version;
  };
  GlDevice& device_;
  GLuint white_ = 0;
  std::unordered_map<ObjectId, Entry> entries_;
};

/// Uploads RGBA8 pixels (rows bottom-up) into a bound-and-configured 2D texture.
void UploadRgba(GLuint texture, int width, int height, const void* pixels, bool linear, bool repeat);

}  // namespace engine::render
