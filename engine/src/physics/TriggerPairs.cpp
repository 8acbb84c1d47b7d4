/*
 * Gathers the overlapping trigger pairs of a step and reports how they differ from the step
 * before. Add fills current_, then Deliver sorts it, merges it with the sorted previous_ into a
 * list of events, keeps it as the new previous_ and only then runs the callbacks. Colliders travel
 * as ids and are resolved again before use, since a callback may destroy or disable them. Drop can
 * therefore run in the middle of a delivery without disturbing the event list.
 */
#include "physics/TriggerPairs.h"

#include <algorithm>
#include <tuple>

#include "engine/Collider.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"

namespace engine {

namespace {

bool IdLess(ObjectId x, ObjectId y) { return std::tie(x.index, x.generation) < std::tie(y.index, y.generation); }

// A collider that is gone or no longer registered (disabled, deactivated) gets nothing more.
Collider* Live(ObjectId id) {
  auto* c = static_cast<Collider*>(Object::Resolve(id));
  return c && c->inPhysicsWorld() ? c : nullptr;
}

}  // namespace

void TriggerPairs::NotifyObject(GameObject* target, ObjectId selfId, ObjectId otherId, Kind kind) {
  // Indexed by the value of Kind, so the order must follow the enum's.
  static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  // The component list may change under the callbacks; walk a snapshot of handles.
  components_.clear();
  for (auto& c : target->components()) components_.emplace_back(c.get());
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].Get();
    // Resolved again for each component, as the callback before may have disabled either collider.
    Collider* self = Live(selfId);
    Collider* other = Live(otherId);
    if (!c || !self || !other || !target->activeInHierarchy()) return;
    const char* name = kNames[static_cast<int>(kind)];
    Guarded(c, name, [&] {
      switch (kind) {
        case Kind::Enter: c->OnTriggerEnter(other); break;
        case Kind::Stay: c->OnTriggerStay(other); break;
        case Kind::Exit: c->OnTriggerExit(other); break;
      }
    });
  }
}

// The collider's own object hears of it, and the object carrying its body when that differs.
void TriggerPairs::NotifySide(ObjectId selfId, ObjectId otherId, Kind kind) {
  Collider* self = Live(selfId);
  if (!self || !Live(otherId)) return;
  // Both receivers are settled before the first callback, which may destroy the second or move the
  // collider to another body.
  Ref<GameObject> own(self->gameObject());
  Rigidbody* rb = self->attachedRigidbody();
  Ref<GameObject> bodyObject(rb ? rb->gameObject() : nullptr);
  if (GameObject* o = own.Get()) NotifyObject(o, selfId, otherId, kind);
  if (GameObject* b = bodyObject.Get(); b && !(bodyObject == own)) NotifyObject(b, selfId, otherId, kind);
}

bool TriggerPairs::Less(const Pair& x, const Pair& y) {
  if (!(x.a == y.a)) return IdLess(x.a, y.a);
  return IdLess(x.b, y.b);
}

void TriggerPairs::Add(const Collider* a, const Collider* b) {
  ObjectId ia = a->id(), ib = b->id();
  // Smaller id first, so both orders of the same two colliders become one pair: indices 7 and 3
  // are stored as {3, 7}.
  if (IdLess(ib, ia)) std::swap(ia, ib);
  current_.push_back({ia, ib});
}

void TriggerPairs::Drop(ObjectId collider) {
  auto has = [collider](const Pair& p) { return p.a == collider || p.b == collider; };
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), has), previous_.end());
  current_.erase(std::remove_if(current_.begin(), current_.end(), has), current_.end());
}

void TriggerPairs::Deliver() {
  if (previous_.empty() && current_.empty()) return;
  // previous_ needs no sorting: it was sorted here a step ago, and remove_if in Drop keeps the
  // order.
  std::sort(current_.begin(), current_.end(), Less);
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

  events_.clear();
  stays_.clear();
  exits_.clear();
  auto p = previous_.begin(), c = current_.begin();
  // Merge of two sorted lists. With previous {1,2}, {3,4} and current {3,4}, {5,6}: {1,2} is
  // smaller and exits, {3,4} matches and stays, {5,6} is left over and enters.
  while (p != previous_.end() || c != current_.end()) {
    if (c == current_.end() || (p != previous_.end() && Less(*p, *c))) {
      exits_.push_back({Kind::Exit, p->a, p->b});
      ++p;
    } else if (p == previous_.end() || Less(*c, *p)) {
      events_.push_back({Kind::Enter, c->a, c->b});
      ++c;
    } else {
      stays_.push_back({Kind::Stay, c->a, c->b});
      ++p;
      ++c;
    }
  }
  events_.insert(events_.end(), stays_.begin(), stays_.end());
  events_.insert(events_.end(), exits_.begin(), exits_.end());
  // From here on a disabled collider is dropped from this step's set, so it never exits.
  previous_.swap(current_);
  current_.clear();

  for (const Event& e : events_) {
    NotifySide(e.a, e.b, e.kind);
    NotifySide(e.b, e.a, e.kind);
  }
}

}  // namespace engine
