#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

/// The soft sun-and-sky light the scene is drawn with when it has no Light component.
struct LightingSettings {
  /// Direction the light travels (from the sun into the scene).
  Vec3 lightDirection = glm::normalize(Vec3(0.35f, -0.8f, 0.48f));
  Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
  float lightIntensity = 0.55f;
  /// Hemisphere ambient: upward-facing surfaces get sky, downward ones ground.
  Color skyAmbient{0.52f, 0.53f, 0.58f, 1.0f};
  Color groundAmbient{0.36f, 0.34f, 0.38f, 1.0f};
  float shadowStrength = 0.6f;  // 0 = none, 1 = shadowed surfaces keep only ambient
  float shadowDistance = 40.0f;  // world units in front of the camera that get shadows
  int shadowMapSize = 1024;
};

/// What the last rendered frame cost.
struct RenderStats {
  int drawCalls = 0;
  int meshesDrawn = 0;  // renderer slots that passed culling
  int shadowCasters = 0;
  int movingCasters = 0;  // casters drawn over the cached map this frame (not settled)
  int triangles = 0;  // scene and shadow passes
  int shadowRedraws = 0;  // 1 when the map of the settled casters was drawn again
  int shadowPatches = 0;  // 1 when it was drawn again only where settled casters left it
  int shadowInstances = 0;  // caster instances drawn into the shadow maps
  int particlesDrawn = 0;
  int commands2D = 0;
  bool sceneCovered = false;  // a full-screen opaque 2D rectangle hid the scene: it was not drawn
};

/// Draws the world through Camera::main() into the GL context that is current, then the
/// screen-space Draw2D list and the debug overlay (F3). It never opens a window: whoever
/// owns the context makes it current before the render step and swaps after it.
class Renderer : public EngineSystem {
 public:
  static constexpr int kOrder = 1000;  // after every other system's render-step work

  Renderer();
  ~Renderer() override;

  int order() const override { return kOrder; }
  void OnRender() override;
  void OnFrameEnd() override;

  /// Draws one frame of width x height pixels into the framebuffer bound now; false (one
  /// "RENDER: " warning) when no GL context is current.
  bool Render(int width, int height);
  /// The current framebuffer's pixels as RGBA, top row first (the order image files use).
  std::vector<uint8_t> ReadPixels(int width, int height) const;
  /// Writes the current framebuffer (opaque) as a PNG; false after one "RENDER: " error line.
  bool SaveScreenshot(const std::string& path, int width, int height) const;
  /// Saves a PNG of the next frame the render step draws, once it is complete.
  void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
  bool screenshotPending() const { return !screenshotPath_.empty(); }
  /// Frees the GL objects now; call it while the context is still current, before the
  /// context goes (the next frame builds them again).
  void ReleaseGpuResources();
  /// Marks the end of the frame's GL work, after the swap, so at most one frame is in
  /// flight: it is waited for now (`waitNow`, the frame time then shows the whole cost) or
  /// before the next frame draws.
  void FenceFrame(bool waitNow);

  Draw2D& draw2D() { return *draw2D_; }
  TextureLibrary& textures() { return textures_; }
  LightingSettings& lighting() { return lighting_; }
  const RenderStats& stats() const { return stats_; }

  bool debugOverlay() const { return debugOverlay_; }
  void SetDebugOverlay(bool on) { debugOverlay_ = on; }
  /// An extra overlay line "label: value()" (physics bodies, pools, ...).
  void AddOverlayStat(std::string label, std::function<std::string()> value);

 private:
  struct Gpu;
  void DrawOverlay(int width, int height);

  std::unique_ptr<render::FontLibrary> fonts_;
  std::unique_ptr<Draw2D> draw2D_;
  TextureLibrary textures_;
  LightingSettings lighting_;
  RenderStats stats_;
  std::unique_ptr<Gpu> gpu_;
  std::string screenshotPath_;
  std::vector<std::pair<std::string, std::function<std::string()>>> overlayStats_;
  bool debugOverlay_ = false;
  bool warnedNoContext_ = false;
  int warmStep_ = 0;  // the next program state drawn once ahead of use
  bool warnedNoCamera_ = false;
};

}  // namespace engine
