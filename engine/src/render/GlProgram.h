#pragma once
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Math.h"

namespace engine::render {

class GlDevice;

/// A linked vertex + fragment program with cached uniform locations.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false after one "RENDER: " error line with the driver's log.
  /// The GL name belongs to the device that deletes it with its context (GlDevice).
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  void Use() const { glUseProgram(program_); }
  bool valid() const { return program_ != 0; }
  GLuint name() const { return program_; }

  GLint Location(const char* uniform);
  void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
  void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
  void Set(const char* uniform, const Vec2& v) { glUniform2f(Location(uniform), v.x, v.y); }
  void Set(const char* uniform, const Vec3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
  void Set(const char* uniform, const Vec4& v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
  void Set(const char* uniform, const Mat4& m);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  GLuint program_ = 0;
  // Looked up by the literal's characters: setting a uniform allocates nothing.
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

/// Builds `pair[0]` from the sources as they are and `pair[1]` with TEXTURED defined (its
/// sampler "uTexture" on unit 0), both owned by `device`; false when either fails.
bool BuildTexturedPair(GlDevice& device, GlProgram (&pair)[2], const std::string& name, const char* vertexSource,
                       const char* fragmentSource);

}  // namespace engine::render
