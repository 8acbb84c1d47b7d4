#pragma once
// JSON reading shared by the animation assets' parsers.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/AnimationClip.h"
#include "engine/Log.h"
#include "engine/Math.h"

namespace engine::animjson {

using Json = nlohmann::json;

/// One log line for bad data: the file (or asset), the field, what is wrong.
template <class... Args>
void Bad(const std::string& source, const std::string& field, fmt::format_string<Args...> what, Args&&... args) {
  Log::Warning("ANIM: {}: {}: {}", source, field, fmt::format(what, std::forward<Args>(args)...));
}

/// Parses text, logging a malformed file once; nothing on failure. A caller that only peeks
/// before handing the text on leaves the duplicate keys to the reader that follows.
std::optional<Json> Parse(std::string_view text, const std::string& source, bool reportDuplicates = true);

/// A number, or `fallback` (with a log line when the field is there but not a number).
float Number(const Json& object, const char* key, float fallback, const std::string& source, const std::string& at);
bool Flag(const Json& object, const char* key, bool fallback, const std::string& source, const std::string& at);
std::string Text(const Json& object, const char* key, const std::string& source, const std::string& at);
/// "#RRGGBB[AA]" text or an [r, g, b, a] array.
std::optional<Color> ColorValue(const Json& value);

/// Reads the clip fields of `j` into `clip` (tracks, events, length, loop).
void ReadClip(const Json& j, AnimationClip& clip, const std::string& source);

}  // namespace engine::animjson
