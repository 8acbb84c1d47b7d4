/*
 * Advances tweens and sequences in the animation step, turning elapsed seconds into eased progress
 * that each tween's driver writes out. OnAnimate sends every running top-level tween through Goto;
 * for a sequence, MoveLocal then calls Goto on the nested ones. KillNow only marks a slot dead,
 * and Compact empties it for reuse after the walk. Getters, setters and callbacks are game code
 * that may kill the tween being advanced, so the helpers return false once it is dead and their
 * callers must stop there.
 */
#include "tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Assert.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Starts at 1 because Lookup takes a system number of 0 to mean that a handle has no system.
uint32_t gNextSerial = 1;
// Frame times are floats summed in doubles: 30 frames of 1/60 s must reach 0.5 s.
constexpr double kEpsilon = 1e-6;
constexpr double kForever = std::numeric_limits<double>::infinity();

/// Eased progress of a simple tween at `p` seconds after its delay, loops included.
float Progress(const TweenState& s, double p) {
  // k is the loop and f the fraction of it. With duration 0.5 and p 0.75, q is 1.5, so k is 1 and
  // f is 0.5; on a yoyo the odd loop runs backward and the ease gets 1 - f.
  int64_t k;
  double f;
  if (s.duration <= 0) {
    k = s.loops > 0 ? s.loops - 1 : 0;
    f = 1;
  } else {
    // In loops; the tolerance is relative to a loop here, far below a frame for any duration in use.
    const double q = p / s.duration;
    k = static_cast<int64_t>(std::floor(q + kEpsilon));
    if (k < 0) k = 0;
    if (s.loops > 0 && k >= s.loops) {
      // Past the end, the last loop is held at its finish instead of opening another: 2 loops of
      // 0.5 s at p 1.0 give k 1 and f 1.
      k = s.loops - 1;
      f = 1;
    } else {
      // The tolerance can lift k just above q, as with q 0.9999999 and k 1; the clamp turns that
      // tiny negative fraction into 0.
      f = std::clamp(q - static_cast<double>(k), 0.0, 1.0);
    }
  }
  bool backward = s.loopType == LoopType::Yoyo && (k & 1);
  float e = Evaluate(s.ease, static_cast<float>(backward ? 1.0 - f : f), s.overshoot);
  return s.loopType == LoopType::Incremental ? static_cast<float>(k) + e : e;
}

bool Backward(const TweenState& s, int64_t loop) { return s.loopType == LoopType::Yoyo && (loop & 1); }
}  // namespace

double TweenState::FullDuration() const {
  return loops < 0 ? kForever : delay + static_cast<double>(duration) * loops;
}

TweenSystem::TweenSystem() : engine_(Engine::Current()), serial_(gNextSerial++) {}
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
  Engine* e = Engine::Current();
  return e ? &e->System<TweenSystem>() : nullptr;
}

std::pair<TweenSystem*, TweenState*> TweenSystem::Lookup(const Tween& h) {
  if (h.system_ == 0) return {nullptr, nullptr};
  Engine* e = Engine::Current();
  TweenSystem* sys = e ? e->FindSystem<TweenSystem>() : nullptr;
  // The serial is compared before the index is used, since an index means nothing in another
  // engine's system. The generation test below then rejects a handle whose slot has passed to a
  // newer tween.
  if (!sys || sys->serial_ != h.system_ || h.index_ >= sys->slots_.size()) return {nullptr, nullptr};
  TweenState& s = *sys->slots_[h.index_];
  if (s.killed || s.generation != h.generation_) return {nullptr, nullptr};
  return {sys, &s};
}

float TweenSystem::Sanitize(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

TweenState& TweenSystem::NewState() {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
    ENGINE_ASSERT(slots_[index]->index == index && !slots_[index]->killed, "a freed slot is reset and keeps its index");
  } else {
    index = static_cast<uint32_t>(slots_.size());
    // States are held by pointer, so a reference to one stays valid when a callback creates tweens
    // and slots_ grows.
    slots_.push_back(std::make_unique<TweenState>());
    created_.push_back(0);
    slots_.back()->index = index;
  }
  created_[index] = nextCreated_++;
  TweenState& s = *slots_[index];
  s.firstFrame = NextFirstFrame();
  running_.push_back(index);
  ++activeCount_;
  return s;
}

uint64_t TweenSystem::NextFirstFrame() const {
  // Made during the animation step: its first advance is in the next frame's.
  const Time& t = engine_->time();
  return t.frameCount + (t.inAnimateStep ? 1 : 0);
}

Tween TweenSystem::HandleOf(const TweenState& s) const {
  Tween h;
  h.system_ = serial_;
  h.index_ = s.index;
  h.generation_ = s.generation;
  return h;
}

Tween TweenSystem::Create(std::unique_ptr<TweenDriver> driver, ObjectId target, float duration) {
  TweenState& s = NewState();
  s.driver = std::move(driver);
  s.target = target;
  s.duration = Sanitize(duration);
  return HandleOf(s);
}

Sequence TweenSystem::CreateSequence() {
  TweenState& s = NewState();
  s.isSequence = true;
  s.ease = Ease::Linear;
  Sequence h;
  static_cast<Tween&>(h) = HandleOf(s);
  return h;
}

// Matching the generation keeps a sequence from driving a stranger: a child may have been killed
// on its own and its slot given to a new tween.
TweenState* TweenSystem::Child(const SequenceItem& item) const {
  if (item.child == kNoTween) return nullptr;
  TweenState& c = *slots_[item.child];
  return !c.killed && c.generation == item.childGeneration ? &c : nullptr;
}

// --- Sequences' contents ---------------------------------------------------------

void TweenSystem::Nest(TweenState& seq, const Tween& childHandle, double at) {
  auto [sys, c] = Lookup(childHandle);
  if (!c || sys != this) return;
  if (!Editable(seq, "tweens")) return;
  // Editable has already refused a nested sequence, so nesting stays a tree: once A is inside B, B
  // cannot be put into A. A tween that has advanced is refused because its position would no
  // longer fit the timeline.
  if (c == &seq || c->parent != kNoTween || c->advanced) {
    Log::Warning("TWEEN: a tween that already plays or belongs to a sequence cannot be added to one");
    return;
  }
  if (c->loops < 0) {
    Log::Warning("TWEEN: a tween looping forever plays a single loop inside a sequence");
    c->loops = 1;
  }
  c->parent = seq.index;
  SequenceItem item;
  item.start = at;
  item.child = c->index;
  item.childGeneration = c->generation;
  // upper_bound places an item after those with the same start, so ties play in the order they
  // were added.
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                              [](double t, const SequenceItem& i) { return t < i.start; });
  seq.items.insert(pos, std::move(item));
  // The timeline stretches to cover the child's delay and loops: a 1 s sequence given a child of
  // two 1 s loops at 0.5 becomes 2.5 s long.
  seq.duration = static_cast<float>(std::max<double>(seq.duration, at + c->FullDuration()));
  seq.lastAppendStart = at;
  // A sequence lives and dies with what it plays unless told otherwise.
  if (seq.target.isNull()) seq.target = c->target;
  if (seq.owner.isNull()) seq.owner = c->owner;
}

void TweenSystem::AddCallback(TweenState& seq, double at, std::function<void()> callback) {
  if (!Editable(seq, "callbacks")) return;
  SequenceItem item;
  item.start = at;
  item.callback = std::move(callback);
  auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                              [](double t, const SequenceItem& i) { return t < i.start; });
  seq.items.insert(pos, std::move(item));
  seq.duration = static_cast<float>(std::max<double>(seq.duration, at));
  seq.lastAppendStart = at;
}

void TweenSystem::AddInterval(TweenState& seq, double seconds) {
  if (!Editable(seq, "intervals")) return;
  seq.lastAppendStart = seq.duration;
  seq.duration = static_cast<float>(seq.duration + seconds);
}

bool TweenSystem::Editable(const TweenState& seq, const char* what) const {
  // A nested sequence's length is already laid out in its parent's timeline.
  if (!seq.advanced && seq.parent == kNoTween) return true;
  Log::Warning("TWEEN: {} can be added to a sequence only before it first advances, and not once it is nested", what);
  return false;
}

// --- Advancing -------------------------------------------------------------------

void TweenSystem::OnAnimate(float dt) {
  const uint64_t frame = engine_->time().frameCount;
  // Tweens made during this walk land past `count` and wait for the next frame.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenState& s = *slots_[running_[i]];
    if (s.killed || s.parent != kNoTween || s.paused || s.completed || s.firstFrame > frame) continue;
    // Set before any game code runs, so a callback cannot add items to the sequence while
    // MoveLocal is walking them.
    s.advanced = true;
    Goto(s, s.position + dt, Mode::Play);
    if (s.completed && s.autoKill) KillNow(s);
  }
  Compact();
}

void TweenSystem::Goto(TweenState& s, double position, Mode mode) {
  if (s.isSequence)
    GotoSequence(s, position, mode);
  else
    GotoTween(s, position, mode);
}

void TweenSystem::GotoTween(TweenState& s, double position, Mode mode) {
  // Once started, every write checks the target first (Drive).
  if (!s.started && !Alive(s)) return KillNow(s);
  s.position = position;
  if (position + kEpsilon < s.delay) {
    // Only a yoyo sequence brings a started tween back before its delay.
    if (s.started) Drive(s, 0);
    s.completed = false;
    return;
  }
  // The start value is read when the delay ends, not at creation. Rewind leaves started set, so a
  // restarted tween keeps its first start value and OnStart does not fire again; capturing a
  // relative tween twice would add its offset twice.
  if (!s.started) {
    s.started = true;
    if (!Capture(s)) return;
    if (mode == Mode::Play && !s.startFired) {
      s.startFired = true;
      if (!Call(s, s.onStart, "tween OnStart")) return;
    }
  }
  const double p = position - s.delay;
  const double full = s.loops < 0 ? kForever : static_cast<double>(s.duration) * s.loops;
  const bool done = p + kEpsilon >= full;
  if (!Drive(s, done ? full : p)) return;
  if (!done) {
    s.completed = false;
    return;
  }
  if (s.completed) return;
  // Set before the callback so that a Restart made inside it can clear the flag; OnAnimate then
  // sees an unfinished tween and does not auto-kill it.
  s.completed = true;
  Call(s, s.onComplete, "tween OnComplete");
}

void TweenSystem::GotoSequence(TweenState& s, double position, Mode mode) {
  if (!Alive(s)) return KillNow(s);
  s.position = position;
  if (position + kEpsilon < s.delay) {
    if (s.started) Rewind(s);
    s.completed = false;
    return;
  }
  if (!s.started) {
    s.started = true;
    s.loop = 0;
    s.local = -1;
    if (mode == Mode::Play && !s.startFired) {
      s.startFired = true;
      if (!Call(s, s.onStart, "tween OnStart")) return;
    }
  }
  const double p = position - s.delay;
  const double len = s.duration;
  const double full = s.loops < 0 ? kForever : len * s.loops;
  const bool done = p + kEpsilon >= full;
  int64_t k;
  double lt;
  // An empty timeline has no length to divide by, so the loop number stays where it is.
  if (len <= 0) {
    k = s.loop;
    lt = 0;
  } else if (done) {
    k = s.loops - 1;
    lt = len;
  } else {
    // With a length of 2 and p of 5, k is 2 and lt is 1: two whole loops are behind and the third
    // is halfway.
    k = static_cast<int64_t>(std::floor((p + kEpsilon) / len));
    lt = std::clamp(p - static_cast<double>(k) * len, 0.0, len);
  }
  // Completion goes straight to the last loop instead of playing out the ones between.
  if (mode == Mode::Jump) s.loop = std::max(s.loop, k);
  // Never replay more than two whole loops in one go; the parity keeps yoyo directions.
  if (k - s.loop > 2) s.loop += ((k - s.loop - 1) / 2) * 2;
  // Finishes each passed loop so that its remaining children and callbacks are reached. From loop
  // 0 to k 7, the skip above has already moved s.loop to 6, so just one loop is finished here.
  while (s.loop < k) {
    if (!MoveLocal(s, Backward(s, s.loop) ? 0 : len, mode)) return;
    ++s.loop;
    if (s.loopType != LoopType::Yoyo) {
      if (!RewindChildren(s)) return;
      // Below every start time, so a callback at 0 fires again in the new loop. A yoyo skips this
      // and turns back from where it stands.
      s.local = -1;
    }
  }
  if (!MoveLocal(s, Backward(s, s.loop) ? len - lt : lt, mode)) return;
  if (!done) {
    s.completed = false;
    return;
  }
  if (s.completed) return;
  s.completed = true;
  Call(s, s.onComplete, "tween OnComplete");
}

// Moves the timeline from s.local to `to`. Forward goes in start order, so where children write
// the same value the later one wins; backward goes in reverse, so the earlier one writes last.
// Callbacks fire only on the way forward.
bool TweenSystem::MoveLocal(TweenState& s, double to, Mode mode) {
  const double from = s.local;
  // The contents are fixed once the sequence advances, so indices stay valid.
  if (to >= from) {
    for (std::size_t i = 0; i < s.items.size(); ++i) {
      const SequenceItem& item = s.items[i];
      if (item.start > to + kEpsilon) break;
      if (item.child == kNoTween) {
        // Both ends use the same tolerance, so a callback at 1.0 fires on the move from 0.9 to 1.0
        // and not on the next one from 1.0 to 1.1.
        if (mode == Mode::Play && item.start > from + kEpsilon && !Call(s, item.callback, "tween callback"))
          return false;
        continue;
      }
      TweenState* c = Child(item);
      if (!c) continue;
      const double cf = c->FullDuration();
      if (item.start + cf + kEpsilon < from) continue;  // ended before this move
      Goto(*c, std::clamp(to - item.start, 0.0, cf), mode);
      if (s.killed) return false;
    }
  } else {
    for (std::size_t i = s.items.size(); i-- > 0;) {
      const SequenceItem& item = s.items[i];
      TweenState* c = Child(item);
      if (!c || item.start > from + kEpsilon) continue;  // never reached
      const double cf = c->FullDuration();
      if (item.start + cf + kEpsilon < to) continue;  // stays at its end
      // Clamping brings a child that starts after `to` back to its beginning: one at 1.0, on a
      // move from 3.0 back to 0.5, gets position 0 rather than -0.5.
      Goto(*c, std::clamp(to - item.start, 0.0, cf), mode);
      if (s.killed) return false;
    }
  }
  s.local = to;
  return true;
}

bool TweenSystem::Rewind(TweenState& s) {
  if (s.started) {
    if (s.isSequence) {
      if (!RewindChildren(s)) return false;
    } else if (!Drive(s, 0)) {
      return false;
    }
  }
  s.position = 0;
  s.loop = 0;
  s.local = -1;
  s.completed = false;
  return !s.killed;
}

// Runs last to first so that the oldest start value is written last. If one child took x from 0 to
// 1 and the next from 1 to 2, this writes 1 and then 0; the other order would leave x at 1.
// Children not yet started have no captured value to return to.
bool TweenSystem::RewindChildren(TweenState& s) {
  for (std::size_t i = s.items.size(); i-- > 0;) {
    TweenState* c = Child(s.items[i]);
    if (c && c->started) Rewind(*c);
    if (s.killed) return false;
  }
  return true;
}

// --- Completing and killing ------------------------------------------------------

void TweenSystem::CompleteNow(TweenState& s) {
  s.advanced = true;
  if (s.loops < 0) {
    // Looping forever has no end: complete where one loop ends.
    s.loops = 1;
    s.loop = 0;
  }
  Goto(s, s.FullDuration(), Mode::Jump);
}

void TweenSystem::Complete(TweenState& s) {
  if (s.killed) return;
  CompleteNow(s);
  // A nested tween dies even without autoKill, since its sequence would otherwise drive it back to
  // the timeline's own time.
  if (!s.killed && (s.autoKill || s.parent != kNoTween)) KillNow(s);
}

void TweenSystem::Kill(TweenState& s, bool complete) {
  if (s.killed) return;
  if (complete) CompleteNow(s);
  KillNow(s);
}

// Leaves the driver and callbacks in place, because this may run from inside one of them, such as
// a setter that kills its own tween. Nested tweens die along with their sequence.
void TweenSystem::KillNow(TweenState& s) {
  if (s.killed) return;
  s.killed = true;
  if (++s.generation == 0) s.generation = 1;
  --activeCount_;
  pendingFree_.push_back(s.index);
  for (const SequenceItem& item : s.items)
    if (TweenState* c = Child(item)) KillNow(*c);
}

void TweenSystem::Restart(TweenState& s) {
  if (s.killed || s.parent != kNoTween) return;
  if (!Rewind(s)) return;
  s.paused = false;
  s.firstFrame = NextFirstFrame();
}

// Returns index and generation pairs rather than acting during the scan: killing with completion
// runs game code that may create tweens and grow slots_. Sorting by creation is needed because
// slots are reused out of order.
std::vector<std::pair<uint32_t, uint32_t>> TweenSystem::Collect(
    const std::function<bool(const TweenState&)>& match) const {
  std::vector<std::pair<uint32_t, uint32_t>> hits;
  for (const auto& p : slots_)
    if (!p->killed && match(*p)) hits.emplace_back(p->index, p->generation);
  std::sort(hits.begin(), hits.end(), [&](auto a, auto b) { return created_[a.first] < created_[b.first]; });
  return hits;
}

int TweenSystem::KillCollected(const std::vector<std::pair<uint32_t, uint32_t>>& hits, bool complete) {
  int killed = 0;
  for (auto [index, generation] : hits) {
    TweenState& s = *slots_[index];
    // An earlier kill or a complete callback may have ended it already.
    if (s.killed || s.generation != generation) continue;
    Kill(s, complete);
    ++killed;
  }
  return killed;
}

int TweenSystem::KillTarget(ObjectId target, bool complete) {
  if (target.isNull()) return 0;
  auto hits = Collect([&](const TweenState& s) {
    if (s.target != target) return false;
    // A nested tween whose sequence goes too ends with it.
    for (uint32_t p = s.parent; p != kNoTween; p = slots_[p]->parent)
      if (slots_[p]->target == target) return false;
    return true;
  });
  return KillCollected(hits, complete);
}

int TweenSystem::KillAll(bool complete) {
  return KillCollected(Collect([](const TweenState& s) { return s.parent == kNoTween; }), complete);
}

bool TweenSystem::IsTweening(ObjectId target) const {
  if (target.isNull()) return false;
  for (const auto& p : slots_)
    if (!p->killed && p->target == target) return true;
  return false;
}

void TweenSystem::Compact() {
  // Must come before the slots are reset below: a reset state is no longer marked killed, so an
  // index left here would be walked as a live tween. Nested tweens leave too, as their sequence
  // drives them.
  running_.erase(std::remove_if(running_.begin(), running_.end(),
                                [&](uint32_t i) {
                                  const TweenState& s = *slots_[i];
                                  return s.killed || s.parent != kNoTween;
                                }),
                 running_.end());
  if (pendingFree_.empty()) return;
  // Callbacks die outside the slot table: their captures may call back into it. Both
  // lists are kept between frames, so finishing tweens allocates nothing.
  freedScratch_.swap(pendingFree_);
  for (uint32_t index : freedScratch_) {
    TweenState& s = *slots_[index];
    ENGINE_ASSERT(s.killed && s.index == index, "only a killed tween's own slot is freed");
    const uint32_t generation = s.generation;
    released_.push_back(std::move(s));
    s = TweenState{};
    s.index = index;
    // Carried over because a fresh state starts at generation 1 again, which would revive handles
    // to the slot's first tween.
    s.generation = generation;
    freeSlots_.push_back(index);
  }
  freedScratch_.clear();
  // Destroying captures may create or kill tweens. The slots are already reset by now, and new
  // kills go to pendingFree_ for the next pass.
  released_.clear();
}

// --- Calls into game code --------------------------------------------------------

bool TweenSystem::Alive(const TweenState& s) const {
  return (s.target.isNull() || Object::Resolve(s.target)) && (s.owner.isNull() || Object::Resolve(s.owner));
}

// Climbs from the tween through its enclosing sequences and returns the first living owner or
// target, trying the owner first at each level.
const Object* TweenSystem::GuardOwner(const TweenState& s) const {
  for (const TweenState* p = &s;; p = slots_[p->parent].get()) {
    if (Object* o = Object::Resolve(p->owner)) return o;
    if (Object* t = Object::Resolve(p->target)) return t;
    if (p->parent == kNoTween) return nullptr;
  }
}

bool TweenSystem::Call(TweenState& s, const std::function<void()>& fn, const char* name) {
  if (s.killed) return false;
  if (!Alive(s)) {
    KillNow(s);
    return false;
  }
  if (fn) {
    std::function<void()> copy = fn;  // the callback may replace or kill its own tween
    Guarded(GuardOwner(s), name, copy);
  }
  return !s.killed;
}

bool TweenSystem::Capture(TweenState& s) {
  if (!Alive(s)) {
    KillNow(s);
    return false;
  }
  bool ok = false;
  Guarded(GuardOwner(s), "tween getter", [&] { ok = s.driver->Capture(s.relative); });
  // A getter that throws or an object that is gone ends the tween, silently after the one error line.
  if (!ok) KillNow(s);
  return ok && !s.killed;
}

bool TweenSystem::Drive(TweenState& s, double localTime) {
  if (s.killed) return false;
  if (!Alive(s)) {
    KillNow(s);
    return false;
  }
  bool ok = false;
  const float t = Progress(s, localTime);
  Guarded(GuardOwner(s), "tween setter", [&] { ok = s.driver->Apply(t); });
  if (!ok) KillNow(s);
  // The setter can succeed and still have killed its own tween, so both are tested.
  return ok && !s.killed;
}

}  // namespace engine
