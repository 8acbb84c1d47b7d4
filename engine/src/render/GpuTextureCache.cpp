/*
 * Gives each texture asset one GL texture, keyed by the asset's id and filled on demand. Get
 * compares the version of the last upload with the asset's and sends the pixels again when they
 * differ; the GL name stays the same meanwhile. Purge removes the entries whose id no longer
 * resolves to an object.
 */
#include "render/GpuTextureCache.h"

namespace engine::render {

void UploadRgba(GLuint texture, int width, int height, const void* pixels, bool linear, bool repeat) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Mipmaps derive from level 0, so they are rebuilt after each upload; the mipmapped minification
  // filter would otherwise read stale or absent levels.
  if (linear) glGenerateMipmap(GL_TEXTURE_2D);
}

GpuTextureCache::GpuTextureCache(GlDevice& device) : device_(device) {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = device_.NewTexture();
  UploadRgba(white_, 1, 1, white, false, true);
}

GLuint GpuTextureCache::Get(const Texture* texture) {
  if (!texture) return white_;
  // A new entry starts at version 0.
  auto [it, added] = entries_.try_emplace(texture->id(), Entry{0, 0});
  if (added) it->second.name = device_.NewTexture();
  if (it->second.version != texture->version()) {
    UploadRgba(it->second.name, texture->width(), texture->height(), texture->pixels().data(),
               texture->filter == TextureFilter::Linear, texture->wrap == TextureWrap::Repeat);
    it->second.version = texture->version();
  }
  return it->second.name;
}

void GpuTextureCache::Purge() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (Object::Resolve(it->first)) {
      ++it;
      continue;
    }
    device_.DeleteTexture(it->second.name);
    it = entries_.erase(it);
  }
}

}  // namespace engine::render
