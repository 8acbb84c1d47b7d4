#pragma once
#include <epoxy/gl.h>

#include <vector>

namespace engine::render {

/// Creates the GL objects of one context and deletes them all with it. When the context
/// is no longer current at teardown (the window went first), the names are forgotten
/// instead, since deleting them would hit whatever context is current now.
class GlDevice {
 public:
  GlDevice();
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  /// The context these objects live in is the current one.
  bool isCurrent() const;
  static bool AnyContextCurrent();

  GLuint NewBuffer();
  GLuint NewVertexArray();
  GLuint NewTexture();
  GLuint NewFramebuffer();
  void TrackProgram(GLuint program) { programs_.push_back(program); }
  void DeleteTexture(GLuint texture);

 private:
  void* context_;
  std::vector<GLuint> buffers_, vertexArrays_, textures_, framebuffers_, programs_;
};

}  // namespace engine::render
