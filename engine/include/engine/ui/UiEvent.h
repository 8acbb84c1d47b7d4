#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Operations.h"
#include "engine/Ref.h"

namespace engine {

namespace detail {
/// Runs data-given listeners; `source` (the UI element) and `eventName` name them in log lines.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const Object* source, const char* eventName);
}  // namespace detail

/// The listeners of a UI element's event: those given in data run first, in their order
/// (named operations with the arguments the data gives, see Operations.h), then those
/// added by code, in theirs.
/// RemoveAllListeners removes only the code-added ones; the data's stay.
template <class... Args>
class UiEvent {
 public:
  using ListenerId = uint64_t;

  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  void SetPersistentCalls(std::vector<PersistentCall> calls) { persistent_ = std::move(calls); }
  void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }

  /// Returns an id for RemoveListener.
  ListenerId AddListener(std::function<void(Args...)> fn) {
    ListenerId id = ++lastId_;
    listeners_.Add(Token(id), std::move(fn));
    return id;
  }
  /// Dropped, never called, once `owner` is destroyed.
  ListenerId AddListener(const Object* owner, std::function<void(Args...)> fn) {
    ListenerId id = ++lastId_;
    listeners_.Add(owner, Token(id), std::move(fn));
    return id;
  }
  /// A member function; adding the same one again moves it to the end.
  template <class C>
  void AddListener(C* object, void (C::*method)(Args...)) {
    listeners_.Add(object, method);
  }
  void RemoveListener(ListenerId id) { listeners_.Remove(Token(id)); }
  template <class C>
  void RemoveListener(C* object, void (C::*method)(Args...)) {
    listeners_.Remove(object, method);
  }
  void RemoveAllListeners() { listeners_.Clear(); }
  /// Code-added listeners.
  std::size_t listenerCount() const { return listeners_.size(); }

  /// `source` is the element raising it (named in error lines).
  void Invoke(const Object* source, const char* eventName, Args... args) {
    if (!persistent_.empty()) detail::InvokePersistentCalls(persistent_, source, eventName);
    listeners_.Raise(args...);
  }

 private:
  static const void* Token(ListenerId id) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(id)); }
  std::vector<PersistentCall> persistent_;
  Event<Args...> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace engine
