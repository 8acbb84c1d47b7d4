/*
 * Compiles and links shader programs, and sets their uniforms through a cache of locations.
 * BuildTexturedPair makes two variants of one source pair and registers them with the device,
 * which deletes them later.
 */
#include "render/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"
#include "render/GlDevice.h"

namespace engine::render {

namespace {

// Returns 0 on failure, a name GL does not give to a shader, after logging the compiler's message.
GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    Log::Error("RENDER: {} {} shader does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  // Both shaders are compiled before this check, so one attempt logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here and go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof(log), nullptr, log);
    Log::Error("RENDER: {} program does not link: {}", name, log);
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  // Locations belong to one linked program, so those of an earlier build must go.
  locations_.clear();
  return true;
}

GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(std::string_view(uniform));
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, uniform);
  // A missing uniform is cached as -1 too, which GL ignores when setting.
  locations_.emplace(uniform, loc);
  return loc;
}

// Writes to the program in use, so call Use on this one first.
void GlProgram::Set(const char* uniform, const Mat4& m) {
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

bool BuildTexturedPair(GlDevice& device, GlProgram (&pair)[2], const std::string& name, const char* vertexSource,
                       const char* fragmentSource) {
  for (int textured = 0; textured < 2; ++textured) {
    // GLSL wants #version before anything else, hence the header in front of both sources.
    std::string header = textured ? "#version 330 core\n#define TEXTURED 1\n" : "#version 330 core\n";
    GlProgram& p = pair[textured];
    std::string label = textured ? name + " textured" : name;
    if (!p.Build(label.c_str(), (header + vertexSource).c_str(), (header + fragmentSource).c_str())) return false;
    // Tracking each program as soon as it is built means the plain one is still deleted if the
    // textured one fails.
    device.TrackProgram(p.name());
    p.Use();
    if (textured) p.Set("uTexture", 0);
  }
  return true;
}

}  // namespace engine::render
