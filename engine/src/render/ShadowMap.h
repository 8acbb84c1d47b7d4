#pragma once
#include <epoxy/gl.h>

#include <glm/common.hpp>

#include <cstdint>
#include <optional>

#include "engine/Renderer.h"
#include "render/FrameView.h"
#include "render/GlDevice.h"
#include "render/GlProgram.h"

namespace engine::render {

struct FrameLight;

/// Axis-aligned box in world space.
struct WorldBox {
  Vec3 min{1e30f}, max{-1e30f};
  bool empty() const { return min.x > max.x; }
  void Add(const WorldBox& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
  }
};

/// Which casters a draw into the map is for.
enum class CasterSet {
  Settled,  // every settled caster
  Patch,    // the settled casters whose shadow reaches where the leavers were
  Added,    // the settled casters the cached map does not hold yet
  Moving,
};

/// How this frame's settled casters differ from the ones the cached map was drawn with.
struct SettledChange {
  bool added = false;    // some joined: they are drawn over the map
  bool removed = false;  // some left: the map is cleared where they were and drawn again there
  WorldBox region;       // the boxes of all that joined or left
  WorldBox left;         // the boxes of those that left, as they were drawn
};

/// A call back into the caller during one call, by reference: unlike std::function it
/// never allocates for a lambda's captures.
class CasterDraw {
 public:
  template <class F>
  CasterDraw(F& f) : object_(&f), call_([](void* o, CasterSet set) { (*static_cast<F*>(o))(set); }) {}
  void operator()(CasterSet set) const { call_(object_, set); }

 private:
  void* object_;
  void (*call_)(void*, CasterSet);
};

/// The sun's depth map. Casters that have not moved for a while are drawn into a cached
/// map: one that joins them is drawn over it (a depth map keeps the nearest of all that was
/// drawn, in any order); where one that leaves them was, the map is cleared and the settled
/// casters reaching there are drawn again. The ones in motion are drawn each frame
/// over a copy of it, of which only the part they covered last frame and cover now is
/// copied again. The light's box is kept while it still holds what the camera needs, so a
/// moving camera does not force a redraw either.
class ShadowMap {
 public:
  explicit ShadowMap(GlDevice& device) : device_(device) {}
  bool Init();
  void EnsureSize(int size);

  /// Turns the light's view to this frame's light and finds, seen from the light, what the
  /// camera sees up to the shadow distance. Comes before Reaches() and Fit().
  void Aim(const FrameView& view, Vec3 lightDirection, float shadowDistance);
  /// Whether the box lies across what the camera sees, seen from the light: only such a box
  /// can cast a shadow there or take one.
  bool Reaches(const WorldBox& box) const;
  /// Picks the light's box for this frame from the casters and receivers that reach what
  /// is seen; false when no caster can shade it.
  bool Fit(const WorldBox& casters, const WorldBox& scene);
  /// Draws the map. drawCasters(set) issues the draws of that set of casters with the depth
  /// program bound; change tells how the settled set differs from the one last drawn, and
  /// moving bounds the moving casters (empty when none moves).
  void Render(const SettledChange& change, const WorldBox& moving, CasterDraw drawCasters, RenderStats& stats);
  /// Texels of the map, a texel wider on each side for the filtered lookups.
  struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool Overlaps(const TexelRect& r) const { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; }
    void Add(const TexelRect& r);
  };
  /// Where a box's shadow lies in the map (after Fit()).
  TexelRect TexelsOf(const WorldBox& box) const;
  /// The part of the map Render() will clear and have the Patch casters draw again for this
  /// change (after Fit()): empty when none left or they left no part of it, none when the
  /// whole map will be drawn again.
  std::optional<TexelRect> PatchArea(const SettledChange& change) const;

  /// Runs the depth program once in each state Render uses (drawCasters issues a draw),
  /// and a copy between the maps, so the driver has compiled them before the first stage.
  template <class F>
  void Warm(F&& drawCasters) {
    WarmStates(CasterDraw(drawCasters));
  }

  const Mat4& lightViewProjection() const { return lightViewProjection_; }
  GLuint texture() const { return current_; }
  int size() const { return size_; }
  /// World size of one texel, for the receivers' normal offset.
  float texelWorldSize() const;

 private:
  struct Target {
    GLuint texture = 0;
    GLuint framebuffer = 0;
  };
  void InLight(const WorldBox& b, Vec3& lo, Vec3& hi) const;
  void WarmStates(CasterDraw drawCasters);
  void SetDepthState();
  void MakeTarget(Target& t);
  void BeginPass(const Target& t, bool clear);
  void RedrawSettled(CasterDraw drawCasters, RenderStats& stats);
  void UpdateSettled(const SettledChange& change, CasterDraw drawCasters, RenderStats& stats);

  GlDevice& device_;
  GlProgram depth_;
  Target settled_, combined_;
  GLuint current_ = 0;
  int size_ = 0;
  Mat4 lightView_{1.0f};
  Mat4 lightViewProjection_{0.0f};
  Vec3 fitDirection_{0, 0, 0};
  Vec2 seenLo_{0}, seenHi_{0};  // what the camera sees, in the light's view
  Vec2 fitLo_{0}, fitHi_{0};
  float fitNear_ = 0, fitFar_ = 0;
  bool settledValid_ = false;
  bool combinedCopied_ = false;  // combined_ holds settled_ outside movedRect_
  TexelRect movedRect_;          // where the moving casters were drawn into combined_
  TexelRect stale_;              // where settled_ changed since combined_ was copied from it
};

}  // namespace engine::render
