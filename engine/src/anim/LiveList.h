#pragma once
#include <algorithm>
#include <vector>

#include "engine/Ref.h"

namespace engine {

/// The enabled components a system steps, in the order they were enabled. Adding or
/// removing while the list is walked is safe: additions wait for the next walk, removed
/// entries are skipped and dropped afterwards.
template <class T>
class LiveList {
 public:
  void Add(T* c) { items_.emplace_back(c); }
  void Remove(T* c) {
    for (auto& r : items_)
      if (r.Get() == c) r.Reset();
    if (walking_ == 0) Compact();
  }
  template <class F>
  void ForEach(F&& fn) {
    ++walking_;
    std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (T* c = items_[i].Get()) fn(*c);
    if (--walking_ == 0) Compact();
  }
  std::size_t size() const { return items_.size(); }

 private:
  void Compact() {
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Ref<T>& r) { return !r; }), items_.end());
  }
  std::vector<Ref<T>> items_;
  int walking_ = 0;
};

}  // namespace engine
