#pragma once
#include <functional>
#include <utility>

#include "engine/Math.h"

namespace engine {

/// The value side of a tween: reads the start value and writes eased progress.
/// Both return false when the object they write to is gone.
class TweenDriver {
 public:
  virtual ~TweenDriver() = default;
  virtual bool Capture(bool relative) = 0;
  /// t is eased progress: 0 = start, 1 = end; it may leave [0, 1] (overshoot, incremental loops).
  virtual bool Apply(float t) = 0;
};

namespace detail {
template <class T>
T Mix(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
inline Color Mix(const Color& a, const Color& b, float t) { return Lerp(a, b, t); }
inline Color Offset(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
template <class T>
T Offset(const T& a, const T& b) {
  return a + b;
}
}  // namespace detail

/// A value reached through game code's getter and setter; the tween's target, when it
/// has one, guards both.
template <class T>
class ValueDriver final : public TweenDriver {
 public:
  ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  bool Capture(bool relative) override {
    start_ = getter_();
    if (relative) end_ = detail::Offset(start_, end_);
    return true;
  }
  bool Apply(float t) override {
    setter_(detail::Mix(start_, end_, t));
    return true;
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
};

}  // namespace engine
