/*
 * Turns a recorded command list into triangles and draws them in list order. Draw walks the
 * commands once, tracking the clip stack, while AddQuad and AddText append to vertices_ and group
 * neighbouring quads into runs_. The vertices are then uploaded together and each run becomes at
 * most one draw call, with the plain or the textured program. Coordinates are pixels with y
 * growing upwards. Init has to succeed before Warm or Draw, and all of them need the GL context
 * current.
 */
#include "render/Draw2DPass.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace engine::render {

namespace {

// The #version line is put in front by BuildTexturedPair. Half size and radius are equal at all
// corners of a quad, so interpolation leaves them constant; aLocal varies and tells each pixel
// where it lies in the rectangle.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in float aRadius;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalfSize;
out float vRadius;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vHalfSize = aHalfSize;
  vRadius = aRadius;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Built with "#define TEXTURED" for images and text; plain rectangles skip the lookup, which
// costs a software rasteriser more than the rest of the pixel.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalfSize;
in float vRadius;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 c = texture(uTexture, vUv) * vColor;
#else
  vec4 c = vColor;
#endif
  if (vRadius > 0.0) {
    // Signed distance to the rounded rectangle, one pixel of anti-aliasing at its edge.
    vec2 q = abs(vLocal) - (vHalfSize - vec2(vRadius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  fragColor = c;
}
)";

}  // namespace

Draw2DPass::Draw2DPass(GlDevice& device, GpuTextureCache& textures, FontLibrary& fonts)
    : device_(device), textures_(textures), fonts_(fonts), text_(device, fonts) {}

bool Draw2DPass::Init() {
  if (!BuildTexturedPair(device_, programs_, "2D", kVertex, kFragment)) return false;
  vertexArray_ = device_.NewVertexArray();
  vertices2D_.name = device_.NewBuffer();
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices2D_.name);
  // Each pointer call records the buffer bound at that moment, so vertices2D_ must be bound first.
  // The indices have to match the layout locations in kVertex.
  auto attrib = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attrib(0, 2, offsetof(Vertex, position));
  attrib(1, 2, offsetof(Vertex, uv));
  attrib(2, 4, offsetof(Vertex, color));
  attrib(3, 2, offsetof(Vertex, local));
  attrib(4, 2, offsetof(Vertex, halfSize));
  attrib(5, 1, offsetof(Vertex, radius));
  glBindVertexArray(0);
  return true;
}

// A software driver compiles a program's machine code when it is first drawn, and again
// for each kind of texture it samples. The textured program's first text would otherwise
// pay for that, a few milliseconds, in the frame that shows it: a stage's HUD comes in the
// frame that builds the stage. (Filtered images cost tens of milliseconds each to warm and
// no screen draws one, so they are left to their first use.)
void Draw2DPass::Warm(GLuint target) {
  const uint8_t textLine[3 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  GLuint texture = device_.NewTexture();
  UploadRgba(texture, 3, 1, textLine, false, false);  // as a text line is kept
  vertices_.clear();
  runs_.clear();
  // The run this opens is not read; the loop below draws the six vertices itself, choosing the
  // texture by program.
  AddQuad({0, 0, 1, 1}, {0, 0, 1, 1}, Color::White(), 0, textures_.white(), {});
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, 1, 1);
  UploadVertices();
  SetBlendState();
  for (int program = 0; program < 2; ++program) {
    programs_[program].Use();
    glBindTexture(GL_TEXTURE_2D, program ? texture : textures_.white());
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  device_.DeleteTexture(texture);
  vertices_.clear();
  runs_.clear();
  // The first text laid out in each weight also pays for reading the font's tables.
  for (bool bold : {false, true}) fonts_.Layout("0123456789", 24.0f, bold, 0);
}

// Leaves vertexArray_ bound for the draws that follow; the callers unbind it.
void Draw2DPass::UploadVertices() {
  glBindVertexArray(vertexArray_);
  vertices2D_.Write(vertices_.data(), vertices_.size() * sizeof(Vertex));
}

void Draw2DPass::SetBlendState() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one so that an opaque target stays opaque: alpha 0.5 over 1
  // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // BuildTexturedPair points uTexture at unit 0, so the textures bound afterwards must go there.
  glActiveTexture(GL_TEXTURE0);
}

// Appends two triangles and extends the last run, or opens a new one when texture or scissor
// differs. Only the last run is compared: joining an earlier one would change the drawing order.
// Empty and fully transparent quads leave before a run is opened, so no run stays without
// vertices.
void Draw2DPass::AddQuad(const Rect2D& r, const Rect2D& uv, const Color& c, float radius, GLuint texture,
                         const Scissor& s) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  Vec2 half(r.width * 0.5f, r.height * 0.5f);
  // A radius beyond half the shorter side would break the distance formula in the shader; a 100 by
  // 20 rectangle asking for 50 gets 10, which rounds its ends fully.
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  int first = static_cast<int>(vertices_.size());
  if (runs_.empty() || runs_.back().texture != texture || !(runs_.back().scissor == s))
    runs_.push_back({texture, s, first, 0});
  Vec4 color = c.ToVec4();
  auto v = [&](float fx, float fy) {
    Vec2 p(r.x + fx * r.width, r.y + fy * r.height);
    Vec2 t(uv.x + fx * uv.width, uv.y + fy * uv.height);
    // The local position runs from minus to plus half the size: at width 40 the left corners get
    // -20 and the right ones 20.
    vertices_.push_back({p, t, color, Vec2((fx - 0.5f) * r.width, (fy - 0.5f) * r.height), half, radius});
  };
  v(0, 0), v(1, 0), v(1, 1), v(0, 0), v(1, 1), v(0, 1);
  runs_.back().count += 6;
}

// Places the text block by its top edge and steps down one line height per line. For Middle, a box
// at y 100 of height 60 with a text 20 high gives 100 + 80 * 0.5 = 140, so the block fills 120 to
// 140 around the centre, 130.
void Draw2DPass::AddText(const Draw2D::Command& cmd, const Scissor& s) {
  const TextStyle& st = cmd.style;
  // The reference holds until the next Layout call, so nothing in the loop below may lay out
  // another text.
  const TextLayout& layout = fonts_.Layout(cmd.text, st.size, st.bold, st.wrap ? cmd.rect.width : 0);
  if (layout.lines.empty()) return;
  float blockTop = cmd.rect.yMax();
  if (st.verticalAlign == TextVerticalAlign::Middle) blockTop = cmd.rect.y + (cmd.rect.height + layout.size.y) * 0.5f;
  if (st.verticalAlign == TextVerticalAlign::Bottom) blockTop = cmd.rect.y + layout.size.y;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    TextCache::Line line = text_.Get(layout.lines[i], st.size, st.bold);
    // A line without a texture is skipped but still counts in i, so its space in the block
    // remains.
    if (!line.texture) continue;
    float x = cmd.rect.x;
    if (st.align == TextAlign::Center) x += (cmd.rect.width - line.width) * 0.5f;
    if (st.align == TextAlign::Right) x += cmd.rect.width - line.width;
    float top = blockTop - layout.lineHeight * static_cast<float>(i);
    // Whole pixels keep the glyph texels on screen pixels.
    Rect2D r{std::round(x), std::round(top) - line.height, float(line.width), float(line.height)};
    AddQuad(r, {0, 0, 1, 1}, cmd.color, 0, line.texture, s);
  }
}

// Clipping starts out empty, so `first` must be a command outside any clip, as OpaqueCover
// returns. A `first` past the end draws nothing.
void Draw2DPass::Draw(const Draw2D& list, std::size_t first, TextureLibrary& library, int width, int height,
                      RenderStats& stats) {
  vertices_.clear();
  runs_.clear();
  std::vector<Rect2D>& clips = clips_;
  clips.clear();
  Scissor scissor;
  auto updateScissor = [&] {
    scissor = {};
    if (clips.empty()) return;
    const Rect2D& c = clips.back();
    // Rounds outwards to whole pixels so that partly covered ones stay visible: 10.4 to 20.2
    // becomes x = 10 and w = 21 - 10 = 11.
    scissor = {true, static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
               std::max(0, static_cast<int>(std::ceil(c.xMax()) - std::floor(c.x))),
               std::max(0, static_cast<int>(std::ceil(c.yMax()) - std::floor(c.y)))};
  };
  for (const Draw2D::Command& cmd : list.commands().subspan(std::min(first, list.commands().size()))) {
    switch (cmd.kind) {
      case Draw2D::Command::Kind::Rect:
        AddQuad(cmd.rect, cmd.uv, cmd.color, cmd.cornerRadius, textures_.white(), scissor);
        break;
      case Draw2D::Command::Kind::Image: {
        Texture* t = cmd.textureRef.Get();
        // The name is looked up only when the direct reference yields no texture.
        if (!t && !cmd.texture.empty()) t = library.Find(cmd.texture);
        AddQuad(cmd.rect, cmd.uv, cmd.color, cmd.cornerRadius, textures_.Get(t), scissor);
        break;
      }
      case Draw2D::Command::Kind::Text: AddText(cmd, scissor); break;
      case Draw2D::Command::Kind::PushClip:
        // Each entry is already cut by the ones below it, so the top alone is the effective clip
        // and a pop simply returns to the previous one.
        clips.push_back(clips.empty() ? cmd.rect : Rect2D::Intersect(clips.back(), cmd.rect));
        updateScissor();
        break;
      case Draw2D::Command::Kind::PopClip:
        if (!clips.empty()) clips.pop_back();
        updateScissor();
        break;
    }
  }
  // Counts the whole list, including clip commands and those skipped before `first`.
  stats.commands2D = static_cast<int>(list.commands().size());
  if (vertices_.empty()) return;

  UploadVertices();
  // Uniforms belong to a program, so both need the projection before the runs switch between them.
  for (GlProgram& p : programs_) {
    p.Use();
    p.Set("uProjection", glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f));
  }
  glViewport(0, 0, width, height);
  SetBlendState();
  int program = -1;
  for (const Run& run : runs_) {
    // White times the vertex colour is that colour, so runs on the white texture can use the
    // cheaper plain program.
    int wanted = run.texture != textures_.white() ? 1 : 0;
    if (wanted != program) programs_[wanted].Use();
    program = wanted;
    if (run.scissor.on) {
      // Quads under an empty clip were still recorded; their run is dropped here.
      if (run.scissor.w == 0 || run.scissor.h == 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(run.scissor.x, run.scissor.y, run.scissor.w, run.scissor.h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
    ++stats.drawCalls;
  }
  // The scissor test also limits glClear, so leaving it on would cut later clears. Depth test and
  // face culling stay off after this pass.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::render
