#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Object.h"

namespace engine {

namespace detail {
/// Runs fn inside the engine's error boundary: an exception is logged once with the
/// subscriber's object and component (when it is one) and swallowed.
void GuardedCall(const Object* owner, const char* callback, const std::function<void()>& fn);
}  // namespace detail

/// Multicast callback. Subscribers run in subscription order; subscribing removes an
/// identical earlier subscription first; raising works on a snapshot; a subscriber
/// whose engine object is gone is skipped and dropped.
template <class... Args>
class Event {
 public:
  /// Member function subscriber; identity is (object, member function).
  template <class C>
  void Add(C* object, void (C::*method)(Args...)) {
    Sub s;
    s.key = object;
    std::memcpy(s.method, &method, sizeof(method) <= sizeof(s.method) ? sizeof(method) : sizeof(s.method));
    if constexpr (std::is_base_of_v<Object, C>) {
      s.owner = static_cast<const Object*>(object)->id();
      s.tracked = true;
    }
    s.fn = [object, method](Args... a) { (object->*method)(a...); };
    Insert(std::move(s));
  }
  template <class C>
  void Remove(C* object, void (C::*method)(Args...)) {
    Sub probe;
    probe.key = object;
    std::memcpy(probe.method, &method, sizeof(method) <= sizeof(probe.method) ? sizeof(method) : sizeof(probe.method));
    Erase(probe);
  }
  /// Free callback; identity is the token.
  void Add(const void* token, std::function<void(Args...)> fn) {
    Sub s;
    s.key = token;
    s.fn = std::move(fn);
    Insert(std::move(s));
  }
  /// Callback owned by an engine object: skipped and dropped once the owner is gone.
  void Add(const Object* owner, const void* token, std::function<void(Args...)> fn) {
    Sub s;
    s.key = token;
    s.owner = owner->id();
    s.tracked = true;
    s.fn = std::move(fn);
    Insert(std::move(s));
  }
  void Remove(const void* token) {
    Sub probe;
    probe.key = token;
    Erase(probe);
  }

  void Raise(Args... args) {
    auto snapshot = subs_;
    for (auto& s : snapshot) {
      if (s.tracked && !Object::Resolve(s.owner)) {
        Erase(s);
        continue;
      }
      const Object* owner = s.tracked ? Object::Resolve(s.owner) : nullptr;
      detail::GuardedCall(owner, "event", [&] { s.fn(args...); });
    }
  }
  void operator()(Args... args) { Raise(args...); }

  bool hasSubscribers() const {
    for (auto& s : subs_)
      if (!s.tracked || Object::Resolve(s.owner)) return true;
    return false;
  }
  std::size_t size() const { return subs_.size(); }
  void Clear() { subs_.clear(); }

 private:
  struct Sub {
    const void* key = nullptr;
    alignas(void*) unsigned char method[16] = {};
    ObjectId owner;
    bool tracked = false;
    std::function<void(Args...)> fn;
    bool Same(const Sub& o) const { return key == o.key && std::memcmp(method, o.method, sizeof(method)) == 0; }
  };
  void Insert(Sub s) {
    Erase(s);
    subs_.push_back(std::move(s));
  }
  void Erase(const Sub& probe) {
    for (auto it = subs_.begin(); it != subs_.end(); ++it)
      if (it->Same(probe)) {
        subs_.erase(it);
        return;
      }
  }
  std::vector<Sub> subs_;
};

}  // namespace engine
