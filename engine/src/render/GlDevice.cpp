/*
 * Remembers the GL context current at construction and the names of the objects made through it,
 * and deletes those objects on destruction if that context is still current. Construct it after
 * the context has been made current, or nothing will be deleted.
 */
#include "render/GlDevice.h"

#include <SDL2/SDL_video.h>

#include <algorithm>

namespace engine::render {

GlDevice::GlDevice() : context_(SDL_GL_GetCurrentContext()) {}

bool GlDevice::AnyContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

// The null check keeps a device built without a context from matching the state of no context
// being current.
bool GlDevice::isCurrent() const { return context_ && SDL_GL_GetCurrentContext() == context_; }

GlDevice::~GlDevice() {
  if (!isCurrent()) return;
  auto n = [](const std::vector<GLuint>& v) { return static_cast<GLsizei>(v.size()); };
  if (!buffers_.empty()) glDeleteBuffers(n(buffers_), buffers_.data());
  if (!vertexArrays_.empty()) glDeleteVertexArrays(n(vertexArrays_), vertexArrays_.data());
  if (!textures_.empty()) glDeleteTextures(n(textures_), textures_.data());
  if (!framebuffers_.empty()) glDeleteFramebuffers(n(framebuffers_), framebuffers_.data());
  for (GLuint p : programs_) glDeleteProgram(p);
}

GLuint GlDevice::NewBuffer() {
  GLuint b = 0;
  glGenBuffers(1, &b);
  buffers_.push_back(b);
  return b;
}

GLuint GlDevice::NewVertexArray() {
  GLuint v = 0;
  glGenVertexArrays(1, &v);
  vertexArrays_.push_back(v);
  return v;
}

GLuint GlDevice::NewTexture() {
  GLuint t = 0;
  glGenTextures(1, &t);
  textures_.push_back(t);
  return t;
}

GLuint GlDevice::NewFramebuffer() {
  GLuint f = 0;
  glGenFramebuffers(1, &f);
  framebuffers_.push_back(f);
  return f;
}

// The last name fills the gap, as order does not matter. An untracked name, such as one already
// deleted, is left alone.
void GlDevice::DeleteTexture(GLuint texture) {
  auto it = std::find(textures_.begin(), textures_.end(), texture);
  if (it == textures_.end()) return;
  *it = textures_.back();
  textures_.pop_back();
  glDeleteTextures(1, &texture);
}

}  // namespace engine::render
