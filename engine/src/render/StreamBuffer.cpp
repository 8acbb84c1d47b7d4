/*
 * Uploads vertex data into one GL buffer whose storage only grows.
 */
#include "render/StreamBuffer.h"

#include <algorithm>

namespace engine::render {

void StreamBuffer::Write(const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, name);
  if (bytes > capacity) {
    // From 100 bytes, a 120-byte write allocates 200.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

}  // namespace engine::render
