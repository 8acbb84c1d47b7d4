#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::render {

/// Key of a cached text (a layout, a rendered line): the text and its packed parameters.
/// Lookups go by `TextKeyView`, so finding a text drawn last frame allocates nothing.
struct TextKey {
  std::string text;
  uint64_t params = 0;
};
struct TextKeyView {
  std::string_view text;
  uint64_t params = 0;
};

struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(const TextKeyView& k) const {
    return std::hash<std::string_view>{}(k.text) ^ (std::hash<uint64_t>{}(k.params) * 0x9E3779B97F4A7C15ull);
  }
  std::size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.text, k.params}); }
};

struct TextKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.params == b.params && std::string_view(a.text) == std::string_view(b.text);
  }
};

/// Size (to a tenth of a pixel), weight and wrap width (whole pixels) packed into a key.
inline uint64_t PackTextParams(float size, bool bold, float wrapWidth = 0) {
  auto tenths = static_cast<uint64_t>(static_cast<int64_t>(size * 10.0f + 0.5f)) & 0xFFFFFu;
  auto wrap = static_cast<uint64_t>(static_cast<int64_t>(wrapWidth > 0 ? wrapWidth + 0.5f : 0)) & 0xFFFFFFu;
  return tenths | (bold ? 1ull << 20 : 0) | wrap << 21;
}

}  // namespace engine::render
