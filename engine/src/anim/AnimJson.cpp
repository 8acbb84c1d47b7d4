/*
 * Turns animation JSON into typed values and fills a clip from it, logging bad data and carrying
 * on with what can still be read. Parse yields the top-level object, whose fields are then read
 * through Number, Flag and Text or handed to ReadClip. ReadClip takes tracks and events first,
 * because the latest time among them is the default length; it then sets the length and last
 * compares the event times with it. An unreadable key, track or event is skipped while its
 * neighbours are kept. `source` and `at` serve to name the place in log lines.
 */
#include "anim/AnimJson.h"

#include <algorithm>
#include <cmath>

#include "data/JsonText.h"

#include "anim/ClipEventDispatch.h"

namespace engine::animjson {

std::optional<Json> Parse(std::string_view text, const std::string& source, bool reportDuplicates) {
  std::string error;
  std::vector<std::string> duplicates;
  std::optional<Json> parsed = ParseJsonText<Json>(text, error, &duplicates);
  if (!parsed) {
    Log::Warning("ANIM: {}: not valid JSON: {}", source, error);
    return std::nullopt;
  }
  // Duplicate keys are worth a warning but do not reject the text; they are logged only after a
  // successful parse.
  if (reportDuplicates)
    for (const std::string& d : duplicates) Log::Warning("ANIM: {}: {}", source, d);
  Json& j = *parsed;
  // The readers below look fields up by key, so a list or a bare value at the top is refused here.
  if (!j.is_object()) {
    Log::Warning("ANIM: {}: expected an object at the top", source);
    return std::nullopt;
  }
  return j;
}

// An absent field gives the fallback silently; a present but unusable one gives it with a log
// line. `at` is the path put before the key, such as "tracks[2].", or empty at the top level.
float Number(const Json& object, const char* key, float fallback, const std::string& source, const std::string& at) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) {
    Bad(source, at + key, "expected a number");
    return fallback;
  }
  double value = it->get<double>();
  // Tested after narrowing: 1e300 is a finite double but becomes infinity as a float.
  if (!std::isfinite(static_cast<float>(value))) {
    Bad(source, at + key, "{} is too large for a float", it->dump());
    return fallback;
  }
  return static_cast<float>(value);
}

bool Flag(const Json& object, const char* key, bool fallback, const std::string& source, const std::string& at) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) {
    Bad(source, at + key, "expected true or false");
    return fallback;
  }
  return it->get<bool>();
}

// An absent field and a wrongly typed one both come back empty, so callers that need the text test
// for empty.
std::string Text(const Json& object, const char* key, const std::string& source, const std::string& at) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (!it->is_string()) {
    Bad(source, at + key, "expected a text");
    return {};
  }
  return it->get<std::string>();
}

// Logs nothing itself; the caller gets nothing for an unreadable colour and decides what to
// report. Three numbers get alpha 1, so [1, 0.5, 0] reads as (1, 0.5, 0, 1).
std::optional<Color> ColorValue(const Json& value) {
  if (value.is_string()) return ParseHtmlColor(value.get<std::string>());
  if (value.is_array() && (value.size() == 3 || value.size() == 4) &&
      std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }))
    return Color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                 value.size() == 4 ? value[3].get<float>() : 1.0f};
  return std::nullopt;
}

namespace {

// A key's value: a number, a flag, a colour text, or up to four numbers. Width 0 = unreadable.
int KeyValue(const Json& v, Vec4& out) {
  // Components the value does not give stay 0; the returned width tells how many were given.
  out = Vec4(0);
  if (v.is_number()) {
    out.x = v.get<float>();
    return 1;
  }
  if (v.is_boolean()) {
    out.x = v.get<bool>() ? 1.0f : 0.0f;
    return 1;
  }
  if (v.is_string()) {
    auto c = ParseHtmlColor(v.get<std::string>());
    if (!c) return 0;
    out = c->ToVec4();
    return 4;
  }
  if (v.is_array() && !v.empty() && v.size() <= 4) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return 0;
      out[static_cast<int>(i)] = v[i].get<float>();
    }
    return static_cast<int>(v.size());
  }
  return 0;
}

// [t, v...] (v: numbers, one colour text or one flag) or {"time": t, "value": v}.
bool ReadKey(const Json& k, AnimationKey& key, int& width) {
  // With exactly two elements the second is the whole value, which may itself be a list: [0.5, [1,
  // 2]] has width 2, and [0.5, "#FF0000"] has width 4.
  if (k.is_array() && k.size() >= 2 && k[0].is_number()) {
    key.time = k[0].get<float>();
    if (k.size() == 2) {
      width = KeyValue(k[1], key.value);
      return width > 0;
    }
    // Several values after the time are gathered into one list for KeyValue: [0.5, 1, 2, 3] gives
    // time 0.5, value (1, 2, 3, 0) and width 3. More than four make the key unreadable.
    Json rest = Json::array();
    for (std::size_t i = 1; i < k.size(); ++i) rest.push_back(k[i]);
    width = KeyValue(rest, key.value);
    return width > 0;
  }
  if (k.is_object() && k.contains("time") && k["time"].is_number() && k.contains("value")) {
    key.time = k["time"].get<float>();
    width = KeyValue(k["value"], key.value);
    return width > 0;
  }
  return false;
}

}  // namespace

// Reads leniently: a wrong "tracks" or "events" field is logged and the rest of the clip is still
// filled.
void ReadClip(const Json& j, AnimationClip& clip, const std::string& source) {
  clip.SetLoop(Flag(j, "loop", false, source, ""));
  // Latest time among accepted keys and events, used as the length when the data gives none. It
  // starts at 0, so negative times do not lower it.
  float latest = 0;
  if (auto it = j.find("tracks"); it != j.end()) {
    if (!it->is_array()) {
      Bad(source, "tracks", "expected a list");
    } else {
      for (std::size_t ti = 0; ti < it->size(); ++ti) {
        const Json& t = (*it)[ti];
        std::string at = fmt::format("tracks[{}].", ti);
        if (!t.is_object()) {
          Bad(source, fmt::format("tracks[{}]", ti), "expected an object");
          continue;
        }
        AnimationTrack track;
        track.path = Text(t, "path", source, at);
        track.property = Text(t, "property", source, at);
        if (track.property.empty()) {
          Bad(source, at + "property", "missing");
          continue;
        }
        std::string interpolation = Text(t, "interpolation", source, at);
        if (interpolation == "constant") track.interpolation = KeyInterpolation::Constant;
        else if (!interpolation.empty() && interpolation != "linear")
          Bad(source, at + "interpolation", "'{}' is neither linear nor constant", interpolation);
        auto keys = t.find("keys");
        if (keys == t.end() || !keys->is_array() || keys->empty()) {
          Bad(source, at + "keys", "expected a non-empty list");
          continue;
        }
        // 0 means no key accepted yet. The first readable key sets the width, and later keys must
        // match it: after [0, 1, 2], a key [1, 5] is dropped.
        track.width = 0;
        for (std::size_t ki = 0; ki < keys->size(); ++ki) {
          AnimationKey key;
          int width = 0;
          if (!ReadKey((*keys)[ki], key, width)) {
            Bad(source, fmt::format("{}keys[{}]", at, ki), "expected [time, value...] or {{\"time\", \"value\"}}");
            continue;
          }
          if (track.width == 0) track.width = width;
          if (width != track.width) {
            Bad(source, fmt::format("{}keys[{}]", at, ki), "{} values where the first key has {}", width, track.width);
            continue;
          }
          latest = std::max(latest, key.time);
          track.keys.push_back(key);
        }
        // A track whose keys were all rejected is left out.
        if (!track.keys.empty()) clip.AddTrack(std::move(track));
      }
    }
  }
  if (auto it = j.find("events"); it != j.end()) {
    if (!it->is_array()) {
      Bad(source, "events", "expected a list");
    } else {
      for (std::size_t ei = 0; ei < it->size(); ++ei) {
        const Json& e = (*it)[ei];
        std::string at = fmt::format("events[{}].", ei);
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number()) {
          Bad(source, fmt::format("events[{}]", ei), "expected {{\"time\": seconds, \"function\": name}}");
          continue;
        }
        std::string function = Text(e, "function", source, at);
        if (function.empty()) {
          Bad(source, at + "function", "missing");
          continue;
        }
        std::vector<OperationArg> arguments;
        // Unreadable arguments drop the whole event, before its time can count towards the length.
        if (!ReadClipEventArguments(e, source, at, arguments)) continue;
        float time = e["time"].get<float>();
        latest = std::max(latest, time);
        clip.AddEvent(time, std::move(function), std::move(arguments));
      }
    }
  }
  // With the last key at 1.2 s, an event at 1.5 s and no "length", this gives 1.5. A given length
  // takes the place of that value, even when it is shorter.
  float length = Number(j, "length", latest, source, "");
  if (length > 0 && !(length >= AnimationClip::kMinLength && length <= AnimationClip::kMaxLength))
    Bad(source, j.contains("length") ? "length" : "keys", "a length of {} s lies outside {}..{} s; {} s used", length,
        AnimationClip::kMinLength, AnimationClip::kMaxLength,
        std::clamp(length, AnimationClip::kMinLength, AnimationClip::kMaxLength));
  // Comes after the tracks, since AddTrack also sets the length as it goes.
  clip.SetLength(length);
  // Possible only now that the length is final. The event stays in the clip; this loop just
  // reports it.
  for (std::size_t i = 0; i < clip.events().size(); ++i)
    if (clip.events()[i].time > clip.length() || clip.events()[i].time < 0)
      Bad(source, "events", "'{}' at {} s lies outside the clip (0..{} s) and never fires", clip.events()[i].function,
          clip.events()[i].time, clip.length());
}

}  // namespace engine::animjson
