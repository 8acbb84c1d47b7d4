#pragma once
#include <epoxy/gl.h>

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/MeshFilter.h"
#include "engine/Renderer.h"
#include "render/FrameView.h"
#include "render/GlDevice.h"
#include "render/GlProgram.h"
#include "render/GpuMesh.h"
#include "render/GpuTextureCache.h"
#include "render/PrimitiveMeshBuilder.h"
#include "render/ShadowMap.h"
#include "render/StreamBuffer.h"

namespace engine::render {

/// Light of the frame: the scene's Light component, or the renderer's settings.
struct FrameLight {
  Vec3 direction{0, -1, 0};  // the way the light travels
  Vec3 color{1, 1, 1};
  float shadowStrength = 0.6f;
};

/// The 3D part of a frame: a shadow map from the sun, then opaque meshes in instanced
/// groups, then see-through ones back to front.
///
/// On a software rasteriser every small triangle and every shadow lookup costs pixels, so
/// shapes get one of three meshes by their size on screen, and those only a few dozen
/// pixels across look the shadow up per vertex instead of per pixel.
class ScenePass {
 public:
  ScenePass(GlDevice& device, GpuTextureCache& textures);
  bool Init();
  /// Draws once with one program in one state the pass uses (`step` from 0 to
  /// warmSteps() - 1), into a pixel of `target` (cleared by the frame that follows): see the
  /// definition.
  void Warm(GLuint target, int shadowMapSize, int step);
  static constexpr int warmSteps() { return 1 + 2 * kLitVariants; }

  /// Draws into `target` (the framebuffer bound when the frame began).
  void Draw(const SceneContents& scene, const FrameView& view, const FrameLight& light,
            const LightingSettings& settings, TextureLibrary& library, GLuint target, int width, int height,
            RenderStats& stats);

 private:
  struct Instance {
    Mat4 model;
    float normal[9];
    Vec4 color;
    Vec4 params;
  };
  struct Motion {
    uint64_t version;
    uint64_t changedFrame;
    uint64_t seenFrame;
    Mat4 pose;          // world matrix at the last change that counts
    bool moved = false;  // has moved since it was first seen
    uint8_t drifts = 0;  // times in a row it moved on soon after settling
    bool jumped = false;  // its last move came after a long rest
    bool arrived = false;  // first seen, or jumped, this frame
    bool bulk = false;  // arrived with a stage's worth of others: settled until it moves
    bool awaitingMap = false;  // arrived in bulk, its shadow not yet drawn into the map
    bool settledIn = false;  // arrived in bulk and came to rest in its contacts
  };
  struct Item {
    int mesh;  // MeshSlot()
    int shadowMesh;
    ObjectId renderer;
    Motion* motion;  // its renderer's, valid for the frame
    bool settled;  // its transform has not changed for a while
    GLuint texture;
    int variant;  // lit program
    bool transparent;
    bool castsShadow;
    bool visible;
    bool inLight;  // reaches what the camera sees, seen from the light
    float depth;  // along the view direction
    Vec3 boundsMin, boundsMax;
    Instance instance;
  };
  struct Run {
    int mesh;
    GLuint texture;  // 0 in the shadow pass
    int variant;  // lit program; 0 in the shadow pass
    int first;
    int count;
  };

  // Lit program variants by these bits.
  static constexpr int kTextured = 1, kVertexShadow = 2, kLitVariants = 4;

  static int MeshSlot(PrimitiveMesh shape, MeshDetail detail) {
    return static_cast<int>(shape) * kMeshDetails + static_cast<int>(detail);
  }
  static PrimitiveMesh ShapeOf(int meshSlot) { return static_cast<PrimitiveMesh>(meshSlot / kMeshDetails); }
  void BuildItems(const SceneContents& scene, const FrameView& view, TextureLibrary& library, int height);
  bool IsSettled(Motion& m, bool added, uint64_t transformVersion, const Mat4& model, const Bounds& local);
  void SettleBulkArrivals();
  bool AdmitToMap(Motion& m);
  void UploadInstances();
  void BindInstances(int first);
  void DrawRuns(const std::vector<Run>& runs, bool lit, RenderStats& stats);
  void AppendRuns(std::vector<int>& order, std::vector<Run>& runs, bool shadowMeshes);
  void SplitCasters();
  SettledChange CompareSettled();
  bool FitShadow();

  GlDevice& device_;
  GpuTextureCache& textures_;
  GlProgram lit_[kLitVariants];
  std::array<GpuMesh, 9 * kMeshDetails> meshes_{};  // by MeshSlot()
  StreamBuffer instances_;
  ShadowMap shadow_;
  std::unordered_map<ObjectId, Motion> motion_;  // by renderer; its elements stay put as it grows
  int bulkJoins_ = 0;                         // renderers that arrived in bulk joining the map a frame
  int admitted_ = 0;                        // of those, this frame
  uint64_t bulkFrame_ = 0;                  // the frame the last of such scenes arrived in
  uint64_t frame_ = 0;
  float moveTolerance_ = 0;  // a quarter of a shadow texel in world units, from the last frame
  std::vector<Item> items_;
  std::vector<Instance> uploads_;
  // Per-frame lists, kept so that a steady frame allocates nothing.
  std::vector<int> opaque_, transparent_, casters_, settledCasters_, movingCasters_, addedCasters_, patchCasters_;
  std::array<std::vector<Run>, 6> runs_;  // opaque, see-through; settled, patch, added and moving casters
  // A settled caster as the cached shadow map knows it, ordered as the settled casters are.
  struct CasterKey {
    int shadowMesh;
    uint32_t index, generation;
    auto operator<=>(const CasterKey&) const = default;
  };
  std::vector<CasterKey> settledKeys_;  // this frame's, in settledCasters_' order
  std::vector<CasterKey> drawnSettled_;  // the ones the cached map was last drawn with
  std::vector<WorldBox> settledBoxes_, drawnBoxes_;  // their world boxes, in the same order
  std::set<std::string> warnedShaders_;  // one line per unknown shader name
};

}  // namespace engine::render
