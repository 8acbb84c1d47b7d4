#include "data/JsonText.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace engine {

namespace {

struct Place {
  int line = 1;
  int column = 1;
};

std::string At(Place p) { return fmt::format("line {}, column {}", p.line, p.column); }

// One open array or object; objects remember their keys to find repeats.
struct Level {
  bool object = false;
  bool expectKey = false;
  std::unordered_map<std::string, Place> keys;
};

// A key as the parser will see it: escapes decoded ("\u0061" and "a" are the same key).
std::string KeyText(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  std::string quoted = "\"" + std::string(raw) + "\"";
  nlohmann::json j = nlohmann::json::parse(quoted, nullptr, false);
  return j.is_string() ? j.get<std::string>() : std::string(raw);
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  JsonTextScan Run() {
    while (i_ < text_.size() && scan_.refused.empty()) Step();
    return std::move(scan_);
  }

 private:
  void Advance() {
    if (text_[i_] == '\n') {
      ++place_.line;
      place_.column = 1;
    } else {
      ++place_.column;
    }
    ++i_;
  }

  void Step() {
    char c = text_[i_];
    if (c == '"') return String();
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    if (c == '[' || c == '{') {
      if (static_cast<int>(levels_.size()) >= kMaxJsonDepth) {
        scan_.refused = fmt::format("{}: nested deeper than {} levels of arrays and objects", At(place_), kMaxJsonDepth);
        return;
      }
      levels_.push_back({c == '{', c == '{', {}});
    } else if (c == ']' || c == '}') {
      if (!levels_.empty()) levels_.pop_back();
      Value();
    } else if (c == ',') {
      if (!levels_.empty() && levels_.back().object) levels_.back().expectKey = true;
    } else if (c != ':' && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      Value();
    }
    Advance();
  }

  // Anything but a key: the object's next string is a value until the next comma.
  void Value() {
    if (!levels_.empty()) levels_.back().expectKey = false;
  }

  void String() {
    Place start = place_;
    Advance();
    std::size_t from = i_;
    while (i_ < text_.size() && text_[i_] != '"') {
      if (text_[i_] == '\\' && i_ + 1 < text_.size()) Advance();
      Advance();
    }
    std::string_view raw = text_.substr(from, i_ - from);
    if (i_ < text_.size()) Advance();
    if (levels_.empty() || !levels_.back().object || !levels_.back().expectKey) return;
    Level& level = levels_.back();
    level.expectKey = false;
    std::string key = KeyText(raw);
    auto [it, fresh] = level.keys.emplace(key, start);
    if (!fresh) {
      scan_.duplicateKeys.push_back(fmt::format("{}: the key \"{}\" appears again (first at {}); the last one counts",
                                                At(start), key, At(it->second)));
      it->second = start;
    }
  }

  void Number() {
    Place start = place_;
    std::size_t from = i_;
    while (i_ < text_.size() && IsNumberChar(text_[i_])) Advance();
    Value();
    std::string token(text_.substr(from, i_ - from));
    // The parser turns a number too large for a double into an error of its own kind;
    // refusing it here names the place.
    if (std::isinf(std::strtod(token.c_str(), nullptr)))
      scan_.refused = fmt::format("{}: the number {} is too large for a double", At(start),
                                  token.size() > 24 ? token.substr(0, 21) + "..." : token);
  }

  std::string_view text_;
  std::size_t i_ = 0;
  Place place_;
  std::vector<Level> levels_;
  JsonTextScan scan_;
};

}  // namespace

JsonTextScan ScanJsonText(std::string_view text) { return Scanner(text).Run(); }

}  // namespace engine
