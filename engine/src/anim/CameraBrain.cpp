/*
 * Chooses the virtual camera to show and moves this object's transform and Camera to its view,
 * blending when the choice changes. UpdateBrain runs the whole step: PickLive selects a camera,
 * BeginBlend sets up the transition, Mix combines the two views, and RaiseActivated tells
 * listeners last. The cameras must have computed their states for the frame before it runs. The
 * last view shown is kept in output_, which is where a new blend starts.
 */
#include "engine/CameraBrain.h"

#include <fmt/core.h>

#include <algorithm>

#include "anim/CameraRigSystem.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace engine {

float CameraBlendWeight(CameraBlendStyle style, float t) {
  // Clamped so that no curve overshoots the two views it blends.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (style) {
    case CameraBlendStyle::Cut:
      return 1.0f;
    case CameraBlendStyle::EaseInOut:
      // Slow at both ends: t = 0.25 gives 0.0625 x 2.5 = 0.156, and t = 0.5 gives 0.5.
      return t * t * (3.0f - 2.0f * t);
    case CameraBlendStyle::EaseIn:
      return t * t;
    case CameraBlendStyle::EaseOut:
      // The mirror of EaseIn: t = 0.25 gives 1 - 0.5625 = 0.4375, where EaseIn gives 0.0625.
      return 1.0f - (1.0f - t) * (1.0f - t);
    case CameraBlendStyle::HardIn:
      return t * t * t;
    case CameraBlendStyle::HardOut: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case CameraBlendStyle::Linear:
      return t;
  }
  return t;
}

namespace {
constexpr double kTimeEpsilon = 1e-6;

// "*" matches even when there is no camera, as when a blend starts with none active. A name needs
// a camera on an object called exactly that.
bool Matches(const std::string& pattern, const VirtualCamera* camera) {
  return pattern == "*" || (camera && camera->gameObject()->name() == pattern);
}

CameraState Mix(const CameraState& a, const CameraState& b, float w) {
  return {a.position + (b.position - a.position) * w, glm::slerp(a.rotation, b.rotation, w),
          a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w};
}
}  // namespace

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  Engine* e = Engine::Current();
  auto* rig = e ? e->FindSystem<CameraRigSystem>() : nullptr;
  if (!rig) return nullptr;
  rig->cameras().ForEach([&](VirtualCamera& c) {
    if (!c.isActiveAndEnabled()) return;
    // Highest priority wins, and a tie goes to the camera whose priority was set later: of two at
    // 10 with stamps 3 and 5, the one with 5 is live.
    if (!best || c.priority() > best->priority() ||
        (c.priority() == best->priority() && c.prioritySetAt() > best->prioritySetAt()))
      best = &c;
  });
  return best;
}

void CameraBrain::BeginBlend(VirtualCamera* from, VirtualCamera* to) {
  CameraBlendStyle style = blendStyle;
  float time = blendTime;
  // The first matching rule wins, so a rule with "*" on both sides hides the ones after it.
  for (const CameraBlendRule& rule : customBlends)
    if (Matches(rule.from, from) && Matches(rule.to, to)) {
      style = rule.style;
      time = rule.time;
      break;
    }
  // Without an earlier output there is no view to blend from, so the first camera is shown at
  // once.
  if (!hasOutput_ || style == CameraBlendStyle::Cut || time <= 0) {
    blending_ = false;
    from_.Reset();
    return;
  }
  // Interrupting a blend starts from the view shown now, held still; otherwise the camera
  // left keeps moving while it fades out.
  from_ = blending_ ? nullptr : from;
  // Also the fallback view: it stays in use when from_ is null or its camera is disabled before
  // the blend has finished.
  fromState_ = output_;
  style_ = style;
  duration_ = time;
  elapsed_ = 0;
  weight_ = 0;
  blending_ = true;
}

void CameraBrain::UpdateBrain(float dt) {
  VirtualCamera* live = PickLive();
  // output_ and hasOutput_ are kept, so the next camera to go live blends from the last view
  // shown.
  if (!live) {
    active_.Reset();
    blending_ = false;
    return;
  }
  Ref<VirtualCamera> outgoing;
  bool changed = active_.Get() != live;
  if (changed) {
    // Taken before active_ is overwritten, because the activation event at the end still needs it.
    outgoing = active_;
    BeginBlend(active_.Get(), live);
    active_ = live;
  }
  CameraState out = live->state();
  if (blending_) {
    elapsed_ += dt;
    if (VirtualCamera* from = from_.Get(); from && from->isActiveAndEnabled()) fromState_ = from->state();
    // The tolerance absorbs rounding in the summed steps: 0.9999995 of a 1 second blend counts as
    // done instead of costing another frame.
    bool done = elapsed_ + kTimeEpsilon >= duration_;
    weight_ = done ? 1.0f : CameraBlendWeight(style_, static_cast<float>(elapsed_ / duration_));
    out = Mix(fromState_, out, weight_);
    if (done) {
      blending_ = false;
      from_.Reset();
    }
  }
  output_ = out;
  hasOutput_ = true;
  transform()->SetPositionAndRotation(out.position, out.rotation);
  if (auto* camera = gameObject()->GetComponent<Camera>()) camera->fieldOfView = out.fieldOfView;
  // Comes last because a listener may destroy this brain, after which no member may be touched.
  if (changed) RaiseActivated(live, outgoing.Get());
}

void CameraBrain::RaiseActivated(VirtualCamera* incoming, VirtualCamera* outgoing) {
  // Listeners may disable the brain or destroy either camera; handles keep that safe.
  Ref<VirtualCamera> in(incoming), out(outgoing);
  Ref<CameraBrain> self(this);
  if (!cameraActivated.empty()) {
    std::string source = fmt::format("ANIM: {} (CameraBrain) cameraActivated", gameObject()->name());
    InvokePersistentCalls(cameraActivated, source);
  }
  // The persistent calls above may already have destroyed the brain, so self is tested before its
  // member is used.
  if (self) onCameraActivated.Raise(in.Get(), out.Get());
}

void CameraBrain::OnEnable() {
  if (registered_) return;
  Engine::Current()->System<CameraRigSystem>().brains().Add(this);
  registered_ = true;
}

void CameraBrain::OnDisable() {
  if (!registered_) return;
  // The engine or the system may already be gone at shutdown. The flag is cleared either way, so
  // the next OnEnable registers again.
  registered_ = false;
  if (Engine* e = Engine::Current())
    if (auto* s = e->FindSystem<CameraRigSystem>()) s->brains().Remove(this);
}

}  // namespace engine
