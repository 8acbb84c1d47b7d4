#pragma once
#include <epoxy/gl.h>

#include <cstddef>

namespace engine::render {

/// A vertex buffer written anew every frame. The previous frame has finished drawing (the
/// frame fence) before the next one is prepared, so the same storage is written again in
/// place: orphaning it every frame made the driver map fresh pages and return the old ones.
struct StreamBuffer {
  GLuint name = 0;
  std::size_t capacity = 0;  // bytes

  /// Binds it to GL_ARRAY_BUFFER and writes `bytes` from `data` at its start, growing it
  /// (to at least twice its size) when they do not fit.
  void Write(const void* data, std::size_t bytes);
};

}  // namespace engine::render
