#include "render/ScenePass.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "render/SceneShaders.h"

namespace engine::render {

namespace {

constexpr float kMinAlpha = 1.0f / 255.0f;

int MeshIndex(PrimitiveMesh m) { return static_cast<int>(m); }

// Big flat surfaces go last among the opaque groups so that the early depth test rejects
// the floor and walls behind the furniture instead of shading them first.
int DrawRank(int mesh) {
  auto m = static_cast<PrimitiveMesh>(mesh);
  return m == PrimitiveMesh::Plane || m == PrimitiveMesh::Quad ? 1 : 0;
}

struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  bool Overlaps(const Vec3& centre, const Vec3& extents) const {
    for (const Vec4& p : planes) {
      Vec3 n(p);
      float r = glm::dot(extents, glm::abs(n));
      if (glm::dot(n, centre) + p.w < -r) return false;
    }
    return true;
  }
};

// Shader names materials may carry; anything else draws lit after one warning.
bool IsKnownShader(const std::string& s) {
  return s.empty() || s == "Lit" || s == "Standard" || s == "Fade" || s == "Unlit" || s == "Transparent";
}

}  // namespace

ScenePass::ScenePass(GlDevice& device, GpuTextureCache& textures) : device_(device), textures_(textures) {}

bool ScenePass::Init() {
  if (!lit_.Build("lit", kLitVertexShader, kLitFragmentShader)) return false;
  device_.TrackProgram(lit_.name());
  if (!depth_.Build("shadow depth", kDepthVertexShader, kDepthFragmentShader)) return false;
  device_.TrackProgram(depth_.name());
  instanceBuffer_ = device_.NewBuffer();
  for (int i = 1; i < static_cast<int>(meshes_.size()); ++i) {
    meshes_[i] = GpuMesh::Upload(device_, BuildPrimitiveMesh(static_cast<PrimitiveMesh>(i)));
    glBindVertexArray(meshes_[i].vertexArray);
    for (GLuint a = 3; a <= 11; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  lit_.Use();
  lit_.Set("uMainTexture", 0);
  lit_.Set("uShadowMap", 1);
  return true;
}

void ScenePass::BuildItems(const SceneContents& scene, const FrameView& view, TextureLibrary& library) {
  static_assert(sizeof(Instance) == 33 * sizeof(float));
  items_.clear();
  Frustum frustum(view.viewProjection);
  for (MeshRenderer* r : scene.meshes) {
    auto* filter = r->gameObject()->GetComponent<MeshFilter>();
    if (!filter || filter->mesh == PrimitiveMesh::None || r->materialCount() == 0) continue;
    const Mat4& model = r->transform()->localToWorldMatrix();
    glm::mat3 linear(model);
    float det = glm::determinant(linear);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) continue;  // squashed flat: nothing to see
    glm::mat3 normal = glm::transpose(glm::inverse(linear));
    Bounds local = filter->localBounds();
    Vec3 centre = Vec3(model * Vec4(local.center, 1.0f));
    glm::mat3 absLinear(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
    Vec3 extents = absLinear * (local.size * 0.5f);
    bool visible = frustum.Overlaps(centre, extents);
    float depth = glm::dot(centre - view.position, view.forward);

    for (int slot = 0; slot < r->materialCount(); ++slot) {
      Material* m = r->sharedMaterialAt(slot);
      if (!m) continue;
      const std::string& shader = m->shader();
      if (!IsKnownShader(shader)) {
        if (warnedShaders_.insert(shader).second)
          Log::Warning("RENDER: material '{}' asks for unknown shader '{}'; drawing it lit", m->name(), shader);
      }
      Color c = m->color();
      if (shader == "Fade") c.a *= std::clamp(m->GetFloat("_Fadeness", 1.0f), 0.0f, 1.0f);
      if (c.a < kMinAlpha) continue;
      Item it;
      it.mesh = MeshIndex(filter->mesh);
      it.texture = m->mainTexture().empty() ? textures_.white() : textures_.Get(library.Find(m->mainTexture()));
      it.transparent = c.a < 0.999f;
      // A fading piece keeps its shadow until it is more gone than there.
      it.castsShadow = r->castShadows && c.a >= 0.5f;
      it.visible = visible;
      it.depth = depth;
      it.boundsMin = centre - extents;
      it.boundsMax = centre + extents;
      it.instance.model = model;
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) it.instance.normal[col * 3 + row] = normal[col][row];
      it.instance.color = c.ToVec4();
      it.instance.params = Vec4(shader == "Unlit" ? 1.0f : 0.0f, r->receiveShadows ? 1.0f : 0.0f, 0, 0);
      items_.push_back(it);
    }
  }
}

void ScenePass::AppendRuns(std::vector<int>& order, std::vector<Run>& runs) {
  for (int idx : order) {
    const Item& it = items_[idx];
    int offset = static_cast<int>(uploads_.size());
    uploads_.push_back(it.instance);
    if (!runs.empty() && runs.back().mesh == it.mesh && runs.back().texture == it.texture &&
        runs.back().first + runs.back().count == offset)
      ++runs.back().count;
    else
      runs.push_back({it.mesh, it.texture, offset, 1});
  }
}

Mat4 ScenePass::FitShadow(const FrameView& view, const FrameLight& light, const LightingSettings& settings) {
  Vec3 dir = glm::normalize(light.direction);
  Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(Vec3(0), dir, up);
  auto toLight = [&](const Vec3& p) { return Vec3(lightView * Vec4(p, 1.0f)); };

  // What the camera sees up to the shadow distance...
  Vec3 fMin(1e30f), fMax(-1e30f);
  float farD = std::min(view.farClip, std::max(view.nearClip + 1.0f, settings.shadowDistance));
  float t = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  for (float d : {view.nearClip, farD})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        Vec3 p = view.position + view.forward * d + view.right * (sx * d * t * view.aspect) + view.up * (sy * d * t);
        Vec3 l = toLight(p);
        fMin = glm::min(fMin, l);
        fMax = glm::max(fMax, l);
      }
  // ...cut down to where casters are, and deep enough to hold every caster and receiver.
  Vec3 cMin(1e30f), cMax(-1e30f), sMin(1e30f), sMax(-1e30f);
  glm::mat3 absRot(glm::abs(Vec3(lightView[0])), glm::abs(Vec3(lightView[1])), glm::abs(Vec3(lightView[2])));
  for (const Item& it : items_) {
    Vec3 c = toLight((it.boundsMin + it.boundsMax) * 0.5f);
    Vec3 e = absRot * ((it.boundsMax - it.boundsMin) * 0.5f);
    sMin = glm::min(sMin, c - e);
    sMax = glm::max(sMax, c + e);
    if (!it.castsShadow) continue;
    cMin = glm::min(cMin, c - e);
    cMax = glm::max(cMax, c + e);
  }
  Vec2 lo = glm::max(Vec2(fMin), Vec2(cMin)), hi = glm::min(Vec2(fMax), Vec2(cMax));
  if (hi.x <= lo.x || hi.y <= lo.y) return Mat4(0.0f);
  // Whole texels in light space keep shadow edges from crawling as the camera moves.
  float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(shadowSize_);
  lo = glm::floor(lo / texel - 1.0f) * texel;
  hi = glm::ceil(hi / texel + 1.0f) * texel;
  float zNear = -(sMax.z + 0.5f), zFar = -(sMin.z - 0.5f);
  return glm::ortho(lo.x, hi.x, lo.y, hi.y, zNear, zFar) * lightView;
}

void ScenePass::EnsureShadowMap(int size) {
  size = std::clamp(size, 256, 4096);
  if (shadowSize_ == size) return;
  if (!shadowTexture_) shadowTexture_ = device_.NewTexture();
  if (!shadowFramebuffer_) shadowFramebuffer_ = device_.NewFramebuffer();
  shadowSize_ = size;
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

void ScenePass::BindInstances(int first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  auto at = [&](std::size_t member) {
    return reinterpret_cast<const void*>(first * sizeof(Instance) + member);
  };
  const GLsizei stride = sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * sizeof(Vec4)));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, params)));
}

void ScenePass::DrawRuns(const std::vector<Run>& runs, bool bindTextures, RenderStats& stats) {
  GLuint bound = 0;
  for (const Run& run : runs) {
    const GpuMesh& mesh = meshes_[run.mesh];
    glBindVertexArray(mesh.vertexArray);
    BindInstances(run.first);
    if (bindTextures && run.texture != bound) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, run.texture);
      bound = run.texture;
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, run.count);
    ++stats.drawCalls;
  }
}

void ScenePass::DrawShadowMap(const std::vector<Run>& runs, const Mat4& lightViewProjection, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // planes and quads cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.Use();
  depth_.Set("uLightViewProjection", lightViewProjection);
  DrawRuns(runs, false, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void ScenePass::Draw(const SceneContents& scene, const FrameView& view, const FrameLight& light,
                     const LightingSettings& settings, TextureLibrary& library, GLuint target, int width, int height,
                     RenderStats& stats) {
  EnsureShadowMap(settings.shadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  BuildItems(scene, view, library);
  std::vector<int> opaque, transparent, casters;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const Item& it = items_[i];
    if (it.visible) (it.transparent ? transparent : opaque).push_back(i);
    if (it.castsShadow) casters.push_back(i);
  }
  std::sort(opaque.begin(), opaque.end(), [&](int a, int b) {
    const Item &x = items_[a], &y = items_[b];
    if (DrawRank(x.mesh) != DrawRank(y.mesh)) return DrawRank(x.mesh) < DrawRank(y.mesh);
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    if (x.texture != y.texture) return x.texture < y.texture;
    return x.depth < y.depth;
  });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [&](int a, int b) { return items_[a].depth > items_[b].depth; });
  std::sort(casters.begin(), casters.end(), [&](int a, int b) { return items_[a].mesh < items_[b].mesh; });

  uploads_.clear();
  std::vector<Run> opaqueRuns, transparentRuns, casterRuns;
  AppendRuns(opaque, opaqueRuns);
  AppendRuns(transparent, transparentRuns);
  bool shadows = light.shadowStrength > 0 && !casters.empty();
  if (shadows) AppendRuns(casters, casterRuns);
  stats.meshesDrawn = static_cast<int>(opaque.size() + transparent.size());
  stats.shadowCasters = static_cast<int>(casters.size());
  if (uploads_.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  std::size_t bytes = uploads_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);  // orphan last frame's copy
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, uploads_.data());

  Mat4 lightViewProjection(0.0f);
  if (shadows) {
    lightViewProjection = FitShadow(view, light, settings);
    shadows = lightViewProjection != Mat4(0.0f);
  }
  float normalOffset = 0;
  if (shadows) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawShadowMap(casterRuns, lightViewProjection, stats);
    // One and a half texels of the map, in world units, measured along light-space x.
    normalOffset = 1.5f * 2.0f / (glm::length(Vec3(glm::row(lightViewProjection, 0))) * shadowSize_);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view matrix mirrors z (the engine's y-up, z-forward world is left-handed), which
  // turns outward counter-clockwise triangles clockwise on screen.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  lit_.Use();
  lit_.Set("uViewProjection", view.viewProjection);
  lit_.Set("uLightViewProjection", shadows ? lightViewProjection : Mat4(1.0f));
  lit_.Set("uNormalOffset", normalOffset);
  lit_.Set("uToLight", -glm::normalize(light.direction));
  lit_.Set("uLightColor", light.color);
  lit_.Set("uSkyAmbient", Vec3(settings.skyAmbient.r, settings.skyAmbient.g, settings.skyAmbient.b));
  lit_.Set("uGroundAmbient", Vec3(settings.groundAmbient.r, settings.groundAmbient.g, settings.groundAmbient.b));
  lit_.Set("uCameraPosition", view.position);
  lit_.Set("uShadowStrength", shadows ? light.shadowStrength : 0.0f);
  lit_.Set("uShadowTexel", 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);

  DrawRuns(opaqueRuns, true, stats);
  if (!transparentRuns.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(transparentRuns, true, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

}  // namespace engine::render
