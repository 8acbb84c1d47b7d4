/*
 * Draws particle effects as instanced quads that face the camera. Draw sorts the effects by depth,
 * packs their visible particles into one upload list, and then issues one instanced call for each
 * slice of it, choosing program, texture and blend per effect. Init has to succeed first, as it
 * creates the programs, the vertex array and the buffers that Warm and Draw use. The pass tests
 * depth without writing it, and turns depth writes back on when it has drawn.
 */
#include "render/ParticlePass.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace engine::render {

namespace {

// Rotates and scales a corner in the quad's plane, then lays it along the camera's right and up
// axes. Corner (0.5, 0.5) with size 2 and rotation 0 lands one unit right and one up of the
// particle's position, with uv (1, 1). Rotation is in degrees.
const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  float a = radians(iRotation);
  vec2 c = mat2(cos(a), sin(a), -sin(a), cos(a)) * aCorner * iPositionSize.w;
  vec3 world = iPositionSize.xyz + uCameraRight * c.x + uCameraUp * c.y;
  vUv = aCorner + 0.5;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Built with "#define TEXTURED" for effects with a texture; without one a particle is a
// round blob with a soft rim, and no lookup.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 c = texture(uTexture, vUv) * vColor;
#else
  vec4 c = vColor;
  float r = length(vUv - 0.5) * 2.0;
  c.a *= 1.0 - smoothstep(0.55, 1.0, r);
#endif
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

}  // namespace

ParticlePass::ParticlePass(GlDevice& device, GpuTextureCache& textures) : device_(device), textures_(textures) {}

bool ParticlePass::Init() {
  if (!BuildTexturedPair(device_, programs_, "particle", kVertex, kFragment)) return false;
  vertexArray_ = device_.NewVertexArray();
  quadBuffer_ = device_.NewBuffer();
  instances_.name = device_.NewBuffer();
  // Two triangles spanning -0.5 to 0.5, so a particle's size is the full edge length of its quad.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  // Attributes 1-3 advance once per instance, while the corner advances per vertex. Their pointers
  // are set at draw time, because every batch starts at its own offset in the instance buffer.
  for (GLuint a = 1; a <= 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return true;
}

// Leaves `target` bound with a 1 x 1 viewport; Renderer::Render sets its own viewport afterwards.
void ParticlePass::Warm(GLuint target) {
  uploads_.assign(1, GpuParticle{Vec4(0, 0, 0.5f, 1), Vec4(1), 0});
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, 1, 1);
  glBindVertexArray(vertexArray_);
  instances_.Write(uploads_.data(), sizeof(GpuParticle));
  const GLsizei stride = sizeof(GpuParticle);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuParticle, positionSize)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuParticle, color)));
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuParticle, rotation)));
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.white());
  // Additive blending adds the colour scaled by its alpha and leaves the target's alpha alone;
  // alpha blending covers what is behind it in both colour and alpha.
  for (bool additive : {false, true}) {
    if (additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlProgram& p : programs_) {
      p.Use();
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
    }
  }
  // glClear skips the depth buffer while depth writes are off, so the frame that follows needs
  // them on again.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void ParticlePass::Draw(const SceneContents& scene, const FrameView& view, TextureLibrary& library,
                        RenderStats& stats) {
  std::vector<Batch>& batches = batches_;
  batches.clear();
  for (ParticleRenderer* p : scene.particles) {
    if (p->batch.particles.empty()) continue;
    // An effect is sorted as a whole by the mean position of its particles, measured along the
    // view direction. Empty effects are left out above, which also keeps this division from having
    // a zero divisor.
    Vec3 sum(0);
    for (const Particle& q : p->batch.particles) sum += q.position;
    Vec3 centre = sum / static_cast<float>(p->batch.particles.size());
    batches.push_back({&p->batch, glm::dot(centre - view.position, view.forward), static_cast<int>(batches.size())});
  }
  if (batches.empty()) return;
  // Back to front, equal depths in gathering order (a stable sort would take a buffer).
  std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    // Depths 5, 9, 5 gathered as 0, 1, 2 are drawn in the order 1, 0, 2.
    return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
  });

  uploads_.clear();
  std::vector<std::pair<float, int>>& order = order_;
  for (Batch& b : batches) {
    // All effects share one upload; `first` and `count` mark the slice belonging to this one.
    b.first = static_cast<int>(uploads_.size());
    const auto& ps = b.batch->particles;
    order.clear();
    for (int i = 0; i < static_cast<int>(ps.size()); ++i)
      order.push_back({glm::dot(ps[i].position - view.position, view.forward), i});
    // Only alpha blending depends on the order of the particles. Additive contributions sum to the
    // same result either way, so they keep their stored order.
    if (b.batch->blend == ParticleBlend::Alpha)
      std::sort(order.begin(), order.end(), [](auto& x, auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
      });
    for (auto& [depth, i] : order) {
      const Particle& q = ps[i];
      if (q.size <= 0 || q.color.a <= 0) continue;
      uploads_.push_back({Vec4(q.position, q.size), q.color.ToVec4(), q.rotation});
    }
    // Counted from the list rather than from the particles, since those without size or opacity
    // were skipped.
    b.count = static_cast<int>(uploads_.size()) - b.first;
  }
  if (uploads_.empty()) return;

  glBindVertexArray(vertexArray_);
  // The attribute pointers set below refer to the buffer bound to GL_ARRAY_BUFFER, so the instance
  // buffer has to remain bound there after this write.
  instances_.Write(uploads_.data(), uploads_.size() * sizeof(GpuParticle));

  for (GlProgram& p : programs_) {
    p.Use();
    p.Set("uViewProjection", view.viewProjection);
    p.Set("uCameraRight", view.right);
    p.Set("uCameraUp", view.up);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  const GLsizei stride = sizeof(GpuParticle);
  // Matches neither index, so the first batch drawn always selects its program; the uniform loop
  // above left the second one in use.
  int program = -1;
  for (const Batch& b : batches) {
    if (b.count == 0) continue;
    // The draw call has no base instance, so the slice's start goes into the pointers: first = 10
    // begins 10 * sizeof(GpuParticle) bytes in.
    auto at = [&](std::size_t member) { return reinterpret_cast<const void*>(b.first * sizeof(GpuParticle) + member); };
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuParticle, positionSize)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuParticle, color)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuParticle, rotation)));
    // An effect whose texture name is empty or not found is drawn as soft discs.
    Texture* tex = b.batch->texture.empty() ? nullptr : library.Find(b.batch->texture);
    int wanted = tex ? 1 : 0;
    if (wanted != program) programs_[wanted].Use();
    program = wanted;
    if (tex) glBindTexture(GL_TEXTURE_2D, textures_.Get(tex));
    if (b.batch->blend == ParticleBlend::Additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, b.count);
    ++stats.drawCalls;
    stats.particlesDrawn += b.count;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::render
