/*
 * Copies a CPU mesh into static GL buffers and records its layout in a vertex array, so that a
 * draw needs only that array bound and indexCount.
 */
#include "render/GpuMesh.h"

#include <cstddef>

namespace engine::render {

GpuMesh GpuMesh::Upload(GlDevice& device, const MeshData& data) {
  GpuMesh m;
  m.vertexArray = device.NewVertexArray();
  m.vertexBuffer = device.NewBuffer();
  m.indexBuffer = device.NewBuffer();
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindVertexArray(m.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array stores the element buffer binding, so this has to happen while it is bound,
  // and the buffer has to stay bound until the array is released below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), GL_STATIC_DRAW);
  auto attrib = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(MeshVertex, position));
  attrib(1, 3, offsetof(MeshVertex, normal));
  attrib(2, 2, offsetof(MeshVertex, uv));
  glBindVertexArray(0);
  return m;
}

}  // namespace engine::render
