/*
 * Advances one clip over an object tree: it keeps the clip's time, writes sampled track values
 * into properties and fires the events passed. Start binds each track to a property and, for a
 * fade, records the values found there. Step then moves the time, collects the crossed events,
 * writes the pose and only at the end runs the handlers, because these may restart or destroy the
 * player. Bindings are cached per clip and shared by index between Bind, Start and WritePose. The
 * generation counter lets the event walk notice a restart made by a handler.
 */
#include "anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "anim/ClipEventDispatch.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {
// A step longer than this many loops of a looping clip fires the events of the first
// ones only: a stalled frame must not run thousands of callbacks.
constexpr int kMaxLoopsPerStep = 64;
// Past 2^53 loops a double no longer tells one loop's events from the next.
constexpr double kMaxLoopNumber = 9007199254740992.0;

// The Quat constructor takes w first, while track values store x, y, z, w.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
Vec4 FromQuat(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

/// Writes one number of a wider property (a "localPosition.y" track).
class ComponentProperty : public AnimatedProperty {
 public:
  ComponentProperty(std::unique_ptr<AnimatedProperty> inner, int component)
      : inner_(std::move(inner)), component_(component) {}
  bool Get(Vec4& value) const override {
    Vec4 whole;
    if (!inner_->Get(whole)) return false;
    value = Vec4(whole[component_], 0, 0, 0);
    return true;
  }
  void Set(const Vec4& value) override {
    // Reads the whole value, changes one number and writes it back, so the others survive: 5
    // written to component 1 of (1, 2, 3) gives (1, 5, 3).
    Vec4 whole;
    if (!inner_->Get(whole)) return;
    whole[component_] = value.x;
    inner_->Set(whole);
  }

 private:
  std::unique_ptr<AnimatedProperty> inner_;
  int component_;
};
}  // namespace

// Keys must be sorted by time, since the ends are taken from the first and last key and the search
// between them is binary.
Vec4 SampleTrack(const AnimationTrack& track, AnimValueType type, float t) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  bool euler = type == AnimValueType::Rotation && track.width == 3;
  // Conversion happens after interpolation, so Euler keys are blended angle by angle, whereas
  // quaternion keys use slerp.
  auto finish = [&](const Vec4& v) { return euler ? FromQuat(QuatFromEuler(Vec3(v))) : v; };
  if (t <= keys.front().time) return finish(keys.front().value);
  if (t >= keys.back().time) return finish(keys.back().value);
  // The two tests above leave t strictly between the first and last key, so both next and the key
  // before it exist. With keys at 0, 1 and 2, t = 1 gives the pair 1 and 2 at weight 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const AnimationKey& k) { return time < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  if (track.interpolation == KeyInterpolation::Constant || type == AnimValueType::Bool) return finish(a.value);
  float span = b.time - a.time;
  float w = span > 0 ? (t - a.time) / span : 1.0f;
  if (type == AnimValueType::Rotation && !euler) return FromQuat(glm::slerp(ToQuat(a.value), ToQuat(b.value), w));
  return finish(a.value + (b.value - a.value) * w);
}

Vec4 BlendValue(AnimValueType type, const Vec4& a, const Vec4& b, float w) {
  switch (type) {
    case AnimValueType::Rotation:
      return FromQuat(glm::slerp(ToQuat(a), ToQuat(b), w));
    case AnimValueType::Bool:
      // A flag has no value in between, so it switches at weight 0.5.
      return w >= 0.5f ? b : a;
    default:
      return a + (b - a) * w;
  }
}

float ClipPlayback::length() const {
  AnimationClip* c = clip_.Get();
  return c ? c->length() : 0;
}

void ClipPlayback::Start(Component& owner, AnimationClip* clip, bool loop, double startTime, float fadeSeconds) {
  // Ends any event walk still running for the previous clip, even when the new clip is null.
  ++generation_;
  clip_ = clip;
  loop_ = loop;
  time_ = std::max(0.0, startTime);
  ended_ = settled_ = false;
  fadeDuration_ = fadeElapsed_ = 0;
  bound_ = -1;
  if (!clip) return;
  // Has to come before the fade setup, which reads the current values through these bindings.
  bound_ = Bind(owner, *clip);
  if (fadeSeconds <= 0) return;
  fadeDuration_ = fadeSeconds;
  auto& bindings = cache_[bound_].bindings;
  // Recorded before the first step writes anything, so the fade starts from the pose actually
  // shown. A property that cannot be read is marked invalid and takes the clip's value without
  // blending.
  fadeFrom_.assign(bindings.size(), Vec4(0));
  fadeFromValid_.assign(bindings.size(), 0);
  for (std::size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].property) fadeFromValid_[i] = bindings[i].property->Get(fadeFrom_[i]) ? 1 : 0;
}

// cache_ is kept, so playing the same clip again can reuse its bindings.
void ClipPlayback::Stop() {
  ++generation_;
  clip_.Reset();
  bound_ = -1;
  ended_ = settled_ = false;
  fadeDuration_ = fadeElapsed_ = 0;
}

int ClipPlayback::Bind(Component& owner, const AnimationClip& clip) {
  int index = -1;
  for (std::size_t i = 0; i < cache_.size(); ++i)
    if (cache_[i].clip == clip.id()) index = static_cast<int>(i);
  bool firstTime = index < 0;
  if (!firstTime) {
    // Rebind when something a binding acted on has gone (a child replaced, a renderer removed).
    Vec4 probe;
    bool stale = false;
    // Get returns false once the target of a property has gone. One such binding is enough to
    // rebuild the whole list.
    for (auto& b : cache_[index].bindings) stale = stale || (b.property && !b.property->Get(probe));
    if (!stale) return index;
  } else {
    cache_.push_back({clip.id(), {}});
    index = static_cast<int>(cache_.size()) - 1;
  }
  GameObject* root = owner.gameObject();
  auto& bindings = cache_[index].bindings;
  bindings.clear();
  // One slot per track, in track order, because WritePose pairs them by index. A track that cannot
  // be bound leaves its slot empty and is skipped there.
  bindings.resize(clip.tracks().size());
  for (std::size_t i = 0; i < clip.tracks().size(); ++i) {
    const AnimationTrack& track = clip.tracks()[i];
    auto warn = [&](const char* why) {
      // Rebinding is silent, so an object whose parts come and go does not repeat the same
      // warnings.
      if (firstTime)
        Log::Warning("ANIM: {} ({}): clip '{}' track '{}' '{}': {}", root->name(), owner.typeName(), clip.name(),
                     track.path, track.property, why);
    };
    // An empty path means the player's own object.
    Transform* t = track.path.empty() ? root->transform() : root->transform()->Find(track.path);
    if (!t) {
      warn("no object at this path");
      continue;
    }
    int component = -1;
    std::string argument;
    const PropertyBinder* binder = PropertyBinders::Find(track.property, component, argument);
    if (!binder) {
      warn("unknown property");
      continue;
    }
    // A track for a single number such as "localPosition.y" needs keys of width 1. A whole
    // property needs the binder's width, except that a rotation takes 3 values as Euler angles or
    // 4 as a quaternion.
    int expected = component >= 0 ? 1 : binder->width;
    bool widthOk = track.width == expected || (binder->type == AnimValueType::Rotation && component < 0 &&
                                               (track.width == 3 || track.width == 4));
    if (!widthOk) {
      warn("keys have the wrong number of values");
      continue;
    }
    std::unique_ptr<AnimatedProperty> property = binder->bind(*t->gameObject(), argument);
    if (!property) {
      warn("the object has nothing this property acts on");
      continue;
    }
    if (component >= 0) property = std::make_unique<ComponentProperty>(std::move(property), component);
    // A single number is sampled and blended as a plain float, whatever the type of the property
    // it belongs to.
    bindings[i] = {std::move(property), component >= 0 ? AnimValueType::Float : binder->type};
  }
  return index;
}

float ClipPlayback::ClampSpeed(Component& owner, const AnimationClip& clip, float speed) {
  // NaN fails both comparisons, so it goes on to be replaced below.
  if (speed >= 0 && speed <= AnimationClip::kMaxSpeed) return speed;
  float used = speed > 0 ? AnimationClip::kMaxSpeed : 0.0f;  // NaN and negatives stop the clock
  if (!speedReported_) {
    speedReported_ = true;
    if (!(speed < 0))
      Log::Warning("ANIM: {} ({}): clip '{}': speed {} lies outside 0..{}; {} used", owner.gameObject()->name(),
                   owner.typeName(), clip.name(), speed, AnimationClip::kMaxSpeed, used);
  }
  return used;
}

void ClipPlayback::Step(Component& owner, float dt, float speed) {
  AnimationClip* clip = clip_.Get();
  if (!clip) return;
  if (bound_ < 0 || cache_[bound_].clip != clip->id()) bound_ = Bind(owner, *clip);
  crossed_.clear();
  // The fade runs on frame time, not on clip speed, so a clip at speed 0 still fades in.
  if (fadeDuration_ > 0) fadeElapsed_ += dt;
  float length = clip->length();
  if (!ended_) {
    double from = time_;
    time_ += static_cast<double>(dt) * ClampSpeed(owner, *clip, speed);
    bool reachedEnd = false;
    // A clip without length ends at once even when looping, as it has no loop to wrap into.
    if ((!loop_ || length <= 0) && time_ >= length) {
      // Held at the end so the last pose is exact: a 1 second clip at 0.9 stepped by 0.2 stops at
      // 1.0, not 1.1.
      time_ = length;
      reachedEnd = ended_ = true;
    }
    CollectEvents(*clip, from, time_, reachedEnd);
  }
  // A clip can end while its fade is still running. The final pose is then written on each step
  // until the weight reaches 1.
  if (!settled_) {
    float weight = !fading() ? 1.0f : static_cast<float>(fadeElapsed_ / fadeDuration_);
    WritePose(*clip, time_, weight);
    // A clip played once writes its final pose once, then leaves the properties alone.
    settled_ = ended_ && weight >= 1.0f;
  }
  // Last, because a handler may destroy the owner.
  FireEvents(owner, *clip);
}

void ClipPlayback::WritePose(const AnimationClip& clip, double time, float weight) {
  float length = clip.length();
  // Wrapped in double before narrowing, so long playback keeps its precision. A looping 2 second
  // clip at time 5 samples 1, and at exactly 4 it samples 0.
  float t = static_cast<float>(loop_ && length > 0 ? std::fmod(time, static_cast<double>(length)) : time);
  auto& bindings = cache_[bound_].bindings;
  bool blend = weight < 1.0f && fadeFrom_.size() == bindings.size();
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    Binding& b = bindings[i];
    if (!b.property) continue;
    Vec4 v = SampleTrack(clip.tracks()[i], b.type, t);
    if (blend && fadeFromValid_[i]) v = BlendValue(b.type, fadeFrom_[i], v, weight);
    b.property->Set(v);
  }
}

void ClipPlayback::CollectEvents(const AnimationClip& clip, double from, double to, bool reachedEnd) {
  const auto& events = clip.events();
  if (events.empty()) return;
  double length = clip.length();
  if (!loop_ || length <= 0) {
    for (std::size_t i = 0; i < events.size(); ++i) {
      double e = events[i].time;
      // A step covers from up to but not including to, so an event exactly at to waits for the
      // next step and fires once. The step that reaches the end has no successor, so it takes the
      // event at length too.
      if (e >= from && (e < to || (reachedEnd && e <= length))) crossed_.push_back(static_cast<int>(i));
    }
    return;
  }
  // Each loop c holds one occurrence of every event at c x length + its time; an event at
  // the very end belongs to the loop it ends, so it comes before the next loop's start.
  // From the loop before: its end event sits exactly at `from` when the last step stopped there.
  // Loop numbers are formed in double and checked before they become integers.
  double firstLoop = std::max(0.0, std::floor(from / length) - 1);
  // With length 2, from 3.9 and to 4.3 the loops are 0 to 2. An event at 0.1 falls on 0.1, 2.1 and
  // 4.1 and fires once, for 4.1; an end event at 2 fires for 4.0, before it.
  double lastLoop = std::min(std::floor(to / length), firstLoop + 1 + kMaxLoopsPerStep);
  // Written as a negation so that NaN is rejected as well, before the casts to integers.
  if (!(lastLoop < kMaxLoopNumber)) return;
  auto first = static_cast<int64_t>(firstLoop), last = static_cast<int64_t>(lastLoop);
  for (int64_t c = first; c <= last; ++c) {
    for (std::size_t i = 0; i < events.size(); ++i) {
      // An event outside 0..length would otherwise land inside a neighbouring loop.
      if (events[i].time < 0 || events[i].time > length) continue;
      double at = static_cast<double>(c) * length + events[i].time;
      if (at >= from && at < to) crossed_.push_back(static_cast<int>(i));
    }
  }
}

void ClipPlayback::FireEvents(Component& owner, const AnimationClip& clip) {
  if (crossed_.empty()) return;
  Ref<Component> self(&owner);
  Ref<AnimationClip> keep(const_cast<AnimationClip*>(&clip));
  uint64_t generation = generation_;
  std::vector<int> crossed;
  // The indices move to a local list, because a handler may step or restart this player and so
  // change crossed_ during the walk.
  crossed.swap(crossed_);
  // self is tested first, as owner and generation_ may be read only while the owner exists.
  for (int index : crossed) {
    // Stop when a handler removed the player, deactivated it or started something else.
    if (!self || !keep || !owner.isActiveAndEnabled() || generation_ != generation) break;
    InvokeClipEvent(owner, clip, clip.events()[index], reportedEvents_);
  }
  // Hands the emptied buffer back for the next step to reuse, but only if the owner survived and
  // crossed_ holds nothing new.
  if (self) {
    crossed.clear();
    if (crossed_.empty()) crossed_.swap(crossed);
  }
}

}  // namespace engine
