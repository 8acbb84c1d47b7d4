#pragma once
#include <epoxy/gl.h>

#include "render/GlDevice.h"
#include "render/PrimitiveMeshBuilder.h"

namespace engine::render {

/// A mesh in GL buffers, with a vertex array whose attributes 0-2 are position, normal, uv.
struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;

  static GpuMesh Upload(GlDevice& device, const MeshData& data);
};

}  // namespace engine::render
