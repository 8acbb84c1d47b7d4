#pragma once
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <string>

namespace smashroom {

/// Accepts a whole number from `min` to `max` written in plain digits (or the one `word`, when
/// given). The range check happens on the text, so a number too large for 64 bits is refused
/// instead of wrapping or saturating, and the message names the limits as written.
inline CLI::Validator CountValidator(uint64_t min, uint64_t max = std::numeric_limits<uint64_t>::max(),
                                     std::string word = {}) {
  auto check = [min, max, word](std::string& text) -> std::string {
    if (!word.empty() && text == word) return {};
    std::string wanted = fmt::format("a whole number from {} to {}", min, max);
    if (!word.empty()) wanted += fmt::format(" or '{}'", word);
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) return fmt::format("'{}' is not {}", text, wanted);
    // 20 digits hold every 64-bit count; leading zeros aside, a longer text is out of range.
    std::size_t first = text.find_first_not_of('0');
    std::string significant = first == std::string::npos ? "0" : text.substr(first);
    bool fits = significant.size() < 20 ||
                (significant.size() == 20 && significant <= std::to_string(std::numeric_limits<uint64_t>::max()));
    uint64_t value = fits ? std::stoull(significant) : 0;
    if (!fits || value < min || value > max) return fmt::format("{} is out of range: give {}", text, wanted);
    text = significant;
    return {};
  };
  return CLI::Validator(check, word.empty() ? "COUNT" : "COUNT|" + word);
}

}  // namespace smashroom
