#pragma once
// The one way the engine turns JSON text into a document. Private to the engine; every
// area that keeps JSON files (data, animation, physics settings) parses through it.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Deepest nesting of arrays and objects a file may hold. Deeper text is refused before the
/// parser builds anything, so no code that walks a document recursively can run out of stack.
inline constexpr int kMaxJsonDepth = 256;

/// What a scan of the raw text found: a reason to refuse the file ("line 3, column 7: ..."),
/// and keys that appear twice in one object (the parser keeps the last one).
struct JsonTextScan {
  std::string refused;
  std::vector<std::string> duplicateKeys;
};

/// One pass over the text, without parsing it: nesting depth, numbers beyond a double's
/// range, duplicate keys. Syntax errors are left to the parser.
JsonTextScan ScanJsonText(std::string_view text);

/// Parses text into a document; on any failure (the scan's refusal or anything the JSON
/// library raises) gives nothing and the reason in `error`. Duplicate keys go to `warnings`.
template <class J>
std::optional<J> ParseJsonText(std::string_view text, std::string& error, std::vector<std::string>* warnings) {
  JsonTextScan scan = ScanJsonText(text);
  if (!scan.refused.empty()) {
    error = std::move(scan.refused);
    return std::nullopt;
  }
  try {
    std::optional<J> j(J::parse(text.begin(), text.end()));
    if (warnings) *warnings = std::move(scan.duplicateKeys);
    return j;
  } catch (const nlohmann::json::exception& e) {
    // Parse errors carry the line and column in the text.
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
