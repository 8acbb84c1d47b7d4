#include "render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "render/SceneShaders.h"

namespace engine::render {

bool ShadowMap::Init() {
  if (!depth_.Build("shadow depth", kDepthVertexShader, kDepthFragmentShader)) return false;
  device_.TrackProgram(depth_.name());
  return true;
}

void ShadowMap::MakeTarget(Target& t) {
  if (!t.texture) t.texture = device_.NewTexture();
  if (!t.framebuffer) t.framebuffer = device_.NewFramebuffer();
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

void ShadowMap::EnsureSize(int size) {
  size = std::clamp(size, 256, 4096);
  if (size_ == size) return;
  size_ = size;
  MakeTarget(settled_);
  MakeTarget(combined_);
  current_ = settled_.texture;
  settledValid_ = false;
  combinedCopied_ = false;
}

float ShadowMap::texelWorldSize() const {
  return 2.0f / (glm::length(Vec3(lightViewProjection_[0][0], lightViewProjection_[1][0], lightViewProjection_[2][0])) *
                 static_cast<float>(std::max(size_, 1)));
}

void ShadowMap::Aim(const FrameView& view, Vec3 lightDirection, float shadowDistance) {
  Vec3 dir = glm::normalize(lightDirection);
  if (glm::length(dir - fitDirection_) > 1e-5f) {
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    lightView_ = glm::lookAt(Vec3(0), dir, up);
    fitDirection_ = dir;
    fitLo_ = fitHi_ = Vec2(0);  // nothing kept from another light
  }
  glm::mat3 rot(lightView_);
  Vec3 lo(1e30f), hi(-1e30f);
  float farD = std::min(view.farClip, std::max(view.nearClip + 1.0f, shadowDistance));
  float t = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  for (float d : {view.nearClip, farD})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        Vec3 p = view.position + view.forward * d + view.right * (sx * d * t * view.aspect) + view.up * (sy * d * t);
        Vec3 l = rot * p;
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
      }
  seenLo_ = Vec2(lo);
  seenHi_ = Vec2(hi);
}

void ShadowMap::InLight(const WorldBox& b, Vec3& lo, Vec3& hi) const {
  glm::mat3 rot(lightView_);
  glm::mat3 absRot(glm::abs(rot[0]), glm::abs(rot[1]), glm::abs(rot[2]));
  Vec3 c = rot * ((b.min + b.max) * 0.5f), e = absRot * ((b.max - b.min) * 0.5f);
  lo = c - e;
  hi = c + e;
}

bool ShadowMap::Reaches(const WorldBox& box) const {
  Vec3 lo, hi;
  InLight(box, lo, hi);
  return lo.x <= seenHi_.x && hi.x >= seenLo_.x && lo.y <= seenHi_.y && hi.y >= seenLo_.y;
}

// Only what reaches the seen part counts towards the depth range: a piece fallen out of
// the world or a pooled copy parked far away would otherwise stretch it, costing depth
// precision and a refit (a redraw of the whole map) every time the faller moves on.
bool ShadowMap::Fit(const WorldBox& casters, const WorldBox& scene) {
  // What the camera sees up to the shadow distance, cut down to where casters are, and
  // deep enough for every caster and receiver.
  Vec3 cLo, cHi, sLo, sHi;
  InLight(casters, cLo, cHi);
  InLight(scene, sLo, sHi);
  Vec2 lo = glm::max(seenLo_, Vec2(cLo)), hi = glm::min(seenHi_, Vec2(cHi));
  if (hi.x <= lo.x || hi.y <= lo.y) return false;
  float zNear = -sHi.z, zFar = -sLo.z;

  bool holds = fitLo_.x <= lo.x && fitLo_.y <= lo.y && fitHi_.x >= hi.x && fitHi_.y >= hi.y && fitNear_ <= zNear &&
               fitFar_ >= zFar;
  float area = (hi.x - lo.x) * (hi.y - lo.y), keptArea = (fitHi_.x - fitLo_.x) * (fitHi_.y - fitLo_.y);
  if (!holds || keptArea > 2.0f * area) {
    // Some room to move, in whole texels so that edges do not crawl when it is refitted.
    Vec2 margin = (hi - lo) * 0.15f;
    lo -= margin;
    hi += margin;
    float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(size_);
    fitLo_ = glm::floor(lo / texel) * texel;
    fitHi_ = glm::ceil(hi / texel) * texel;
    // And in depth, a part of the depth in use: something falling through the range then
    // forces a refit each time it has gone a good way further, not every two units.
    float depthMargin = 2.0f + 0.25f * (zFar - zNear);
    fitNear_ = zNear - depthMargin;
    fitFar_ = zFar + depthMargin;
  }
  Mat4 vp = glm::ortho(fitLo_.x, fitHi_.x, fitLo_.y, fitHi_.y, fitNear_, fitFar_) * lightView_;
  if (vp != lightViewProjection_) settledValid_ = false;
  lightViewProjection_ = vp;
  return true;
}

ShadowMap::TexelRect ShadowMap::TexelsOf(const WorldBox& box) const {
  Vec2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    Vec3 corner(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z);
    Vec2 p = Vec2(lightViewProjection_ * Vec4(corner, 1.0f)) * 0.5f + 0.5f;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // A texel more on each side for the filtered lookups and the rasteriser's rounding.
  auto clampTexel = [&](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, size_); };
  return {clampTexel(lo.x * size_ - 1), clampTexel(lo.y * size_ - 1), clampTexel(hi.x * size_ + 2),
          clampTexel(hi.y * size_ + 2)};
}

void ShadowMap::BeginPass(const Target& t, bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, size_, size_);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::WarmStates(CasterDraw drawCasters) {
  SetDepthState();
  depth_.Set("uLightViewProjection", Mat4(1.0f));
  BeginPass(settled_, true);
  drawCasters(CasterSet::Settled);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, settled_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, combined_.framebuffer);
  glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  BeginPass(combined_, false);
  drawCasters(CasterSet::Moving);
  glDisable(GL_POLYGON_OFFSET_FILL);
  settledValid_ = false;  // what was drawn here is no scene's
  combinedCopied_ = false;
  stale_ = {};
}

void ShadowMap::SetDepthState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Only the faces turned away from the light: half the pixels, and the stored depth lies
  // behind the lit surfaces, which keeps them free of self-shadowing. The light's view is
  // not mirrored, so outward triangles are counter-clockwise here.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  depth_.Use();
}

void ShadowMap::TexelRect::Add(const TexelRect& r) {
  if (r.empty()) return;
  if (empty()) {
    *this = r;
    return;
  }
  x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
}

void ShadowMap::RedrawSettled(CasterDraw drawCasters, RenderStats& stats) {
  BeginPass(settled_, true);
  drawCasters(CasterSet::Settled);
  settledValid_ = true;
  combinedCopied_ = false;
  stale_ = {};
  ++stats.shadowRedraws;
}

// Only the part a leaver covered is drawn again, by the settled casters that reach it: a
// smashed piece of furniture costs its neighbourhood, not every caster of the stage. Where
// the leavers covered more than half the map, it is drawn again whole.
std::optional<ShadowMap::TexelRect> ShadowMap::PatchArea(const SettledChange& change) const {
  if (!settledValid_) return std::nullopt;
  if (!change.removed) return TexelRect{};
  const TexelRect cleared = TexelsOf(change.left);
  if (cleared.empty()) return cleared;
  const long clearedArea = static_cast<long>(cleared.x1 - cleared.x0) * (cleared.y1 - cleared.y0);
  if (2 * clearedArea > static_cast<long>(size_) * size_) return std::nullopt;
  return cleared;
}

void ShadowMap::UpdateSettled(const SettledChange& change, CasterDraw drawCasters, RenderStats& stats) {
  const std::optional<TexelRect> patch = PatchArea(change);
  if (!patch) return RedrawSettled(drawCasters, stats);
  const TexelRect& cleared = *patch;
  BeginPass(settled_, false);
  if (!cleared.empty()) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(cleared.x0, cleared.y0, cleared.x1 - cleared.x0, cleared.y1 - cleared.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(CasterSet::Patch);
    glDisable(GL_SCISSOR_TEST);
    ++stats.shadowPatches;
  }
  if (change.added) drawCasters(CasterSet::Added);
  stale_.Add(TexelsOf(change.region));
}

void ShadowMap::Render(const SettledChange& change, const WorldBox& moving, CasterDraw drawCasters,
                       RenderStats& stats) {
  SetDepthState();
  depth_.Set("uLightViewProjection", lightViewProjection_);
  if (!settledValid_) RedrawSettled(drawCasters, stats);
  else if (change.added || change.removed) UpdateSettled(change, drawCasters, stats);
  current_ = settled_.texture;
  TexelRect now = moving.empty() ? TexelRect{} : TexelsOf(moving);
  if (!now.empty()) {
    // Copying the whole map every frame costs more than drawing the few moving casters:
    // put back only the settled texels under where they were and where they are now, and
    // where the settled map has changed since the last copy.
    TexelRect copy = now;
    if (!combinedCopied_) {
      copy = {0, 0, size_, size_};
    } else {
      copy.Add(movedRect_);
      copy.Add(stale_);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, settled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, combined_.framebuffer);
    glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    combinedCopied_ = true;
    movedRect_ = now;
    stale_ = {};
    BeginPass(combined_, false);
    drawCasters(CasterSet::Moving);
    current_ = combined_.texture;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace engine::render
