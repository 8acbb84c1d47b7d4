#include "render/ScenePass.h"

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

// Shapes at least this many pixels across their bounds' radius get the detailed mesh,
// those under the tiny size the coarsest one: a software rasteriser shades whole 4 x 4
// blocks and sets up every triangle on the submitting thread, so each extra triangle on a
// small shape costs pixels and time, not just vertices.
constexpr float kHighDetailPixels = 60.0f;
constexpr float kTinyDetailPixels = 24.0f;

// Big flat surfaces go last among the opaque groups so that the early depth test rejects
// the floor and walls behind the furniture instead of shading them first.
int DrawRank(int meshSlot) {
  auto m = static_cast<PrimitiveMesh>(meshSlot / kMeshDetails);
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
  return s.empty() || s == "Lit" || s == "Standard" || s == "Fade" || s == "FadeToColor" || s == "Unlit" ||
         s == "Transparent";
}

// "FadeToColor": lit, its main colour going over to the colour of the floats _FadeR, _FadeG and
// _FadeB as _Fadeness goes from 1 to 0; the alpha stays. A piece turns gray without vanishing.
Color FadedToColor(const Material& m) {
  const float f = std::clamp(m.GetFloat("_Fadeness", 1.0f), 0.0f, 1.0f);
  const Color& from = m.color();
  const Color to{m.GetFloat("_FadeR", from.r), m.GetFloat("_FadeG", from.g), m.GetFloat("_FadeB", from.b), from.a};
  return {to.r + (from.r - to.r) * f, to.g + (from.g - to.g) * f, to.b + (from.b - to.b) * f, from.a};
}

}  // namespace

// Frames a renderer's transform must stay unchanged before it counts as settled, after it
// has moved, and after it first appeared; and how soon after settling a move makes it count
// as drifting.
constexpr uint64_t kSettleFrames = 30;
constexpr uint64_t kFreshSettleFrames = 3;
constexpr uint64_t kDriftFrames = 60;
constexpr uint8_t kMostDrifts = 4;
// Renderers arriving in one frame (first seen, or set out again from a pool) from which on
// they are a stage being set out rather than pieces of a break, and the frames their
// shadows are spread over, at least kLeastBulkJoins a frame.
constexpr int kBulkArrivals = 64;
constexpr int kBulkFrames = 3;
constexpr int kLeastBulkJoins = 128;
// How far, in move tolerances (a quarter texel each), one of those may settle into its
// contacts in its first frames without leaving the map.
constexpr float kSettleInTolerances = 4.0f;

ScenePass::ScenePass(GlDevice& device, GpuTextureCache& textures)
    : device_(device), textures_(textures), shadow_(device) {}

bool ScenePass::Init() {
  for (int variant = 0; variant < kLitVariants; ++variant) {
    bool textured = variant & kTextured, vertexShadow = variant & kVertexShadow;
    std::string header = "#version 330 core\n";
    if (textured) header += "#define TEXTURED 1\n";
    if (vertexShadow) header += "#define VERTEX_SHADOW 1\n";
    header += kShadowLookup;
    std::string name = std::string("lit") + (textured ? " textured" : "") + (vertexShadow ? " vertex shadow" : "");
    GlProgram& p = lit_[variant];
    if (!p.Build(name.c_str(), (header + kLitVertexShader).c_str(), (header + kLitFragmentShader).c_str()))
      return false;
    device_.TrackProgram(p.name());
    p.Use();
    p.Set("uShadowMap", 1);
    if (textured) p.Set("uMainTexture", 0);
  }
  if (!shadow_.Init()) return false;
  instances_.name = device_.NewBuffer();
  for (int i = kMeshDetails; i < static_cast<int>(meshes_.size()); ++i) {
    meshes_[i] = GpuMesh::Upload(device_, BuildPrimitiveMesh(ShapeOf(i), static_cast<MeshDetail>(i % kMeshDetails)));
    glBindVertexArray(meshes_[i].vertexArray);
    for (GLuint a = 3; a <= 11; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  return true;
}

// A software driver compiles a program's machine code for each combination of render state
// it is first drawn with, a few milliseconds each. Drawing every combination once, one a
// frame from the second frame on (the first compiles only what it draws, so that it comes
// soon after start-up), keeps that work out of the frame that first shows a stage.
void ScenePass::Warm(GLuint target, int shadowMapSize, int step) {
  shadow_.EnsureSize(shadowMapSize);
  Instance one{};
  one.model = Mat4(1.0f);
  for (int i = 0; i < 3; ++i) one.normal[i * 4] = 1;
  one.color = Vec4(1);
  one.params = Vec4(0, 1, 0, 0);
  uploads_.assign(1, one);
  UploadInstances();
  const GpuMesh& mesh = meshes_[MeshSlot(PrimitiveMesh::Cube, MeshDetail::High)];
  glBindVertexArray(mesh.vertexArray);
  BindInstances(0);
  auto draw = [&] { glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1); };
  if (step == 0) {
    shadow_.Warm([&](CasterSet) { draw(); });
    glBindFramebuffer(GL_FRAMEBUFFER, target);  // the frame draws on where it began
    glBindVertexArray(0);
    return;
  }
  const bool seeThrough = step > kLitVariants;
  GlProgram& program = lit_[(step - 1) % kLitVariants];
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_.texture());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.white());
  if (seeThrough) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
  program.Use();
  draw();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

namespace {

// How far a caster's corners may drift from where they were when it last counted as
// moving before it counts as moving again: a bound of the corners' travel between the two
// world matrices, for a box of these local bounds.
float CornerTravel(const Mat4& a, const Mat4& b, const Bounds& local) {
  Vec3 reach = glm::abs(local.center) + local.size * 0.5f;
  float travel = glm::length(Vec3(a[3] - b[3]));
  for (int i = 0; i < 3; ++i) travel += glm::length(Vec3(a[i] - b[i])) * reach[i];
  return travel;
}

}  // namespace

// A resting body's transform is written every physics step with changes far below what
// the shadow map can show; those do not move it out of the settled casters, so a stage
// that has just been built (or set out again from the pools) needs its casters drawn into
// the map once, not a shadow pass over everything until the physics puts each body to
// sleep. A renderer first seen at rest, or set down in one jump after a long rest, settles
// after a few frames; one that has moved otherwise after kSettleFrames without a change that
// counts, nor a creep of a quarter of one. Something animated slowly (a character breathing)
// can still pause that long and move on, and each time a caster leaves the settled set its
// part of the map is drawn again: one that moves again soon after settling waits twice as
// long the next time.
bool ScenePass::IsSettled(Motion& m, bool added, uint64_t transformVersion, const Mat4& model, const Bounds& local) {
  m.seenFrame = frame_;
  const uint64_t wait = m.moved && !m.jumped ? kSettleFrames << m.drifts : kFreshSettleFrames;
  const uint64_t still = frame_ - m.changedFrame;
  if (m.version != transformVersion) {
    m.version = transformVersion;
    const float travel = CornerTravel(m.pose, model, local);
    if (m.bulk && !m.settledIn && travel <= kSettleInTolerances * moveTolerance_) {
      // A body set down with a whole scene sinks into its contacts in the first steps: the
      // map keeps it where it arrived, a texel off at most, instead of drawing the scene's
      // part of it again; from then on it is measured from where it came to rest.
      if (still >= kFreshSettleFrames) {
        m.pose = model;
        m.settledIn = true;
      }
      return true;
    }
    if (travel > moveTolerance_) {
      if (still >= wait) m.drifts = still - wait < kDriftFrames ? std::min<uint8_t>(m.drifts + 1, kMostDrifts) : 0;
      // One move after a long rest and none after it is a jump (set out again from a pool):
      // it settles as soon as something first seen at rest.
      m.jumped = still >= kSettleFrames;
      m.arrived = m.jumped;
      m.bulk = m.awaitingMap = false;
      m.pose = model;
      m.changedFrame = frame_;
      m.moved = true;
      return false;
    }
    // Creeping on (a slow slide, not a resting body's jitter) keeps it from settling.
    if (m.moved && still < wait && travel > 0.25f * moveTolerance_) m.changedFrame = frame_;
  }
  return m.bulk || (!added && still >= wait);
}

// A whole scene set out at once would have every caster drawn as moving for its first frames
// and then once more as each joins the map. Those arriving together count as settled at once
// and join the map a part a frame from the next frame on (the one they arrive in also builds
// the scene and lays out its first texts): such a scene comes up behind a fade as a rule,
// where shadows that arrive over a few frames are not seen, and a frame drawing all of them is.
void ScenePass::SettleBulkArrivals() {
  int arrivals = 0;
  const Motion* last = nullptr;  // a renderer's items (one a material) come one after another
  for (const Item& it : items_) {
    if (it.motion != last && it.motion->arrived) ++arrivals;
    last = it.motion;
  }
  if (arrivals < kBulkArrivals) return;
  for (Item& it : items_) {
    Motion& m = *it.motion;
    if (!m.arrived) continue;
    m.bulk = m.awaitingMap = true;
    m.settledIn = false;
    it.settled = true;
  }
  bulkJoins_ = std::max(kLeastBulkJoins, (arrivals + kBulkFrames - 1) / kBulkFrames);
  bulkFrame_ = frame_;
}

// Whether a settled caster's shadow goes into the map this frame: one that arrived in bulk
// waits for its turn.
bool ScenePass::AdmitToMap(Motion& m) {
  if (!m.awaitingMap) return true;
  if (frame_ == bulkFrame_ || admitted_ >= bulkJoins_) return false;
  ++admitted_;
  m.awaitingMap = false;
  return true;
}

void ScenePass::BuildItems(const SceneContents& scene, const FrameView& view, TextureLibrary& library, int height) {
  static_assert(sizeof(Instance) == 33 * sizeof(float));
  items_.clear();
  Frustum frustum(view.viewProjection);
  float pixelsPerUnitAtOne = height * 0.5f / std::tan(glm::radians(view.fieldOfView) * 0.5f);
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
    float pixels = glm::length(extents) * pixelsPerUnitAtOne / std::max(depth, view.nearClip);
    MeshDetail detail = pixels >= kHighDetailPixels  ? MeshDetail::High
                        : pixels >= kTinyDetailPixels ? MeshDetail::Low
                                                      : MeshDetail::Tiny;
    auto [entry, added] = motion_.try_emplace(r->id(), Motion{r->transform()->version(), frame_, frame_, model});
    Motion& motion = entry->second;
    motion.arrived = added;
    bool settled = IsSettled(motion, added, r->transform()->version(), model, local);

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
      if (shader == "FadeToColor") c = FadedToColor(*m);
      if (c.a < kMinAlpha) continue;
      Item it;
      it.mesh = MeshSlot(filter->mesh, detail);
      it.shadowMesh = MeshSlot(filter->mesh, MeshDetail::Low);  // the soft edge hides the facets
      it.renderer = r->id();
      it.motion = &motion;
      it.settled = settled;
      it.texture = m->mainTexture().empty() ? textures_.white() : textures_.Get(library.Find(m->mainTexture()));
      it.variant = (it.texture != textures_.white() ? kTextured : 0) |
                   (detail == MeshDetail::Tiny ? kVertexShadow : 0);
      it.transparent = c.a < 0.999f;
      // A fading piece keeps its shadow until it is more gone than there. Floors and
      // signs (planes, quads) only receive: as casters they would fill the whole map.
      it.castsShadow = r->castShadows && c.a >= 0.5f && filter->mesh != PrimitiveMesh::Plane &&
                       filter->mesh != PrimitiveMesh::Quad;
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

// Settled casters first, in an order that does not depend on the frame, so that their
// set can be compared with the one the cached map holds.
void ScenePass::SplitCasters() {
  std::sort(casters_.begin(), casters_.end(), [&](int a, int b) {
    const Item &x = items_[a], &y = items_[b];
    if (x.settled != y.settled) return x.settled;
    if (x.shadowMesh != y.shadowMesh) return x.shadowMesh < y.shadowMesh;
    if (x.renderer.index != y.renderer.index) return x.renderer.index < y.renderer.index;
    if (x.renderer.generation != y.renderer.generation) return x.renderer.generation < y.renderer.generation;
    return a < b;
  });
  settledCasters_.clear();
  movingCasters_.clear();
  settledKeys_.clear();
  settledBoxes_.clear();
  admitted_ = 0;
  for (int idx : casters_) {
    const Item& it = items_[idx];
    if (!it.settled) {
      movingCasters_.push_back(idx);
      continue;
    }
    if (!AdmitToMap(*it.motion)) continue;
    settledCasters_.push_back(idx);
    settledKeys_.push_back({it.shadowMesh, it.renderer.index, it.renderer.generation});
    settledBoxes_.push_back({it.boundsMin, it.boundsMax});
  }
}

// Against the set the cached map was drawn with, both in the same order: the casters that
// joined go to addedCasters_, and where those that left were is noted.
SettledChange ScenePass::CompareSettled() {
  SettledChange change;
  addedCasters_.clear();
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < settledKeys_.size();) {
    if (drawn < drawnSettled_.size() && drawnSettled_[drawn] < settledKeys_[i]) {
      change.removed = true;
      change.left.Add(drawnBoxes_[drawn++]);
    } else if (drawn < drawnSettled_.size() && drawnSettled_[drawn] == settledKeys_[i]) {
      ++drawn, ++i;
    } else {
      change.added = true;
      change.region.Add(settledBoxes_[i]);
      addedCasters_.push_back(settledCasters_[i++]);
    }
  }
  for (; drawn < drawnSettled_.size(); ++drawn) {
    change.removed = true;
    change.left.Add(drawnBoxes_[drawn]);
  }
  change.region.Add(change.left);
  return change;
}

// The light's box for this frame, from what reaches what the camera sees; false when no
// caster can shade it.
bool ScenePass::FitShadow() {
  WorldBox casterBox, sceneBox;
  for (const Item& it : items_) {
    if (!it.inLight) continue;
    sceneBox.Add({it.boundsMin, it.boundsMax});
    if (it.castsShadow) casterBox.Add({it.boundsMin, it.boundsMax});
  }
  return shadow_.Fit(casterBox, sceneBox);
}

void ScenePass::AppendRuns(std::vector<int>& order, std::vector<Run>& runs, bool shadowMeshes) {
  for (int idx : order) {
    const Item& it = items_[idx];
    int mesh = shadowMeshes ? it.shadowMesh : it.mesh;
    GLuint texture = shadowMeshes ? 0 : it.texture;
    int variant = shadowMeshes ? 0 : it.variant;
    int offset = static_cast<int>(uploads_.size());
    uploads_.push_back(it.instance);
    const Run* last = runs.empty() ? nullptr : &runs.back();
    if (last && last->mesh == mesh && last->texture == texture && last->variant == variant &&
        last->first + last->count == offset)
      ++runs.back().count;
    else
      runs.push_back({mesh, texture, variant, offset, 1});
  }
}

void ScenePass::UploadInstances() { instances_.Write(uploads_.data(), uploads_.size() * sizeof(Instance)); }

void ScenePass::BindInstances(int first) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_.name);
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

void ScenePass::DrawRuns(const std::vector<Run>& runs, bool lit, RenderStats& stats) {
  GLuint bound = 0;
  int program = -1;
  for (const Run& run : runs) {
    const GpuMesh& mesh = meshes_[run.mesh];
    glBindVertexArray(mesh.vertexArray);
    BindInstances(run.first);
    if (lit) {
      if (run.variant != program) lit_[run.variant].Use();
      program = run.variant;
      if (run.texture != bound) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        bound = run.texture;
      }
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, run.count);
    ++stats.drawCalls;
    stats.triangles += mesh.indexCount / 3 * run.count;
    if (!lit) stats.shadowInstances += run.count;
  }
}

void ScenePass::Draw(const SceneContents& scene, const FrameView& view, const FrameLight& light,
                     const LightingSettings& settings, TextureLibrary& library, GLuint target, int width, int height,
                     RenderStats& stats) {
  ++frame_;
  if (frame_ % 120 == 0)
    std::erase_if(motion_, [&](const auto& e) { return frame_ - e.second.seenFrame > 120; });
  shadow_.EnsureSize(settings.shadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  BuildItems(scene, view, library, height);
  SettleBulkArrivals();
  std::vector<int>& opaque = opaque_;
  std::vector<int>& transparent = transparent_;
  std::vector<int>& casters = casters_;
  opaque.clear();
  transparent.clear();
  casters.clear();
  const bool lightCasts = light.shadowStrength > 0;
  if (lightCasts) shadow_.Aim(view, light.direction, settings.shadowDistance);
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    Item& it = items_[i];
    if (it.visible) (it.transparent ? transparent : opaque).push_back(i);
    it.inLight = lightCasts && shadow_.Reaches({it.boundsMin, it.boundsMax});
    if (it.castsShadow && it.inLight) casters.push_back(i);
  }
  std::sort(opaque.begin(), opaque.end(), [&](int a, int b) {
    const Item &x = items_[a], &y = items_[b];
    if (DrawRank(x.mesh) != DrawRank(y.mesh)) return DrawRank(x.mesh) < DrawRank(y.mesh);
    if (x.variant != y.variant) return x.variant < y.variant;  // fewer program switches
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    if (x.texture != y.texture) return x.texture < y.texture;
    return x.depth < y.depth;
  });
  // Back to front; equal depths keep the scene's order (a stable sort would take a buffer).
  std::sort(transparent.begin(), transparent.end(), [&](int a, int b) {
    if (items_[a].depth != items_[b].depth) return items_[a].depth > items_[b].depth;
    return a < b;
  });
  SplitCasters();
  const SettledChange change = CompareSettled();
  bool shadows = lightCasts && !casters.empty() && FitShadow();
  patchCasters_.clear();
  if (const auto cleared = shadows ? shadow_.PatchArea(change) : std::nullopt; cleared && !cleared->empty()) {
    for (std::size_t i = 0; i < settledCasters_.size(); ++i)
      if (shadow_.TexelsOf(settledBoxes_[i]).Overlaps(*cleared)) patchCasters_.push_back(settledCasters_[i]);
  }

  uploads_.clear();
  for (std::vector<Run>& r : runs_) r.clear();
  std::vector<Run>& opaqueRuns = runs_[0];
  std::vector<Run>& transparentRuns = runs_[1];
  AppendRuns(opaque, opaqueRuns, false);
  AppendRuns(transparent, transparentRuns, false);
  if (shadows) {
    AppendRuns(settledCasters_, runs_[2], true);
    AppendRuns(patchCasters_, runs_[3], true);
    AppendRuns(addedCasters_, runs_[4], true);
    AppendRuns(movingCasters_, runs_[5], true);
  }
  stats.meshesDrawn = static_cast<int>(opaque.size() + transparent.size());
  stats.shadowCasters = static_cast<int>(casters.size());
  stats.movingCasters = static_cast<int>(movingCasters_.size());
  if (uploads_.empty()) return;

  UploadInstances();

  float normalOffset = 0;
  if (shadows) {
    WorldBox moving;
    for (int idx : movingCasters_) moving.Add({items_[idx].boundsMin, items_[idx].boundsMax});
    auto drawCasters = [&](CasterSet set) { DrawRuns(runs_[2 + static_cast<int>(set)], false, stats); };
    shadow_.Render(change, moving, drawCasters, stats);
    // The map now holds this frame's settled set.
    drawnSettled_.swap(settledKeys_);
    drawnBoxes_.swap(settledBoxes_);
    normalOffset = 1.5f * shadow_.texelWorldSize();
    moveTolerance_ = 0.25f * shadow_.texelWorldSize();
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

  for (GlProgram& p : lit_) {
    p.Use();
    p.Set("uViewProjection", view.viewProjection);
    p.Set("uLightViewProjection", shadows ? shadow_.lightViewProjection() : Mat4(1.0f));
    p.Set("uNormalOffset", normalOffset);
    p.Set("uToLight", -glm::normalize(light.direction));
    p.Set("uLightColor", light.color);
    p.Set("uSkyAmbient", Vec3(settings.skyAmbient.r, settings.skyAmbient.g, settings.skyAmbient.b));
    p.Set("uGroundAmbient", Vec3(settings.groundAmbient.r, settings.groundAmbient.g, settings.groundAmbient.b));
    p.Set("uCameraPosition", view.position);
    p.Set("uShadowStrength", shadows ? light.shadowStrength : 0.0f);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_.texture());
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
