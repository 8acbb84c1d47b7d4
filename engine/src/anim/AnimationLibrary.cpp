/*
 * Finds clips, animator controllers and noise profiles by name, loading anim/<name>.json on first
 * request and owning the result. A lookup tries its map, then LoadFile, then the map again, since
 * loading stores the asset instead of returning it. AddParsed decides from the content which kind
 * a text holds, so files and JSON added by code take the same path. LoadFile tries each name once,
 * whatever the outcome, so a missing file costs one read and one log line.
 */
#include "engine/AnimationLibrary.h"

#include <fstream>
#include <sstream>

#include "anim/AnimJson.h"
#include "engine/Assets.h"

namespace engine {

AnimationLibrary::AnimationLibrary() = default;
AnimationLibrary::~AnimationLibrary() = default;

std::string AnimationLibrary::dataDirectory() const {
  return dataDir_.empty() ? AssetDatabase::CurrentRoot() : dataDir_;
}

// Needs a current engine; callers that may run without one test Engine::Current() first.
AnimationLibrary& AnimationLibrary::Current() { return Engine::Current()->System<AnimationLibrary>(); }

AnimationClip* AnimationLibrary::Clip(std::string_view name) {
  if (name.empty()) return nullptr;
  auto it = clips_.find(std::string(name));
  if (it != clips_.end()) return it->second.get();
  if (!LoadFile(name, Kind::Clip)) return nullptr;
  it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : it->second.get();
}

AnimatorController* AnimationLibrary::Controller(std::string_view name) {
  if (name.empty()) return nullptr;
  auto it = controllers_.find(std::string(name));
  if (it != controllers_.end()) return it->second.get();
  if (!LoadFile(name, Kind::Controller)) return nullptr;
  it = controllers_.find(std::string(name));
  if (it == controllers_.end()) return nullptr;
  // Its clips are read now, with the stage, rather than by the first play of each state:
  // a first swing would otherwise read and parse a file in the middle of a frame.
  for (const AnimatorState& state : it->second->states()) Clip(state.clip);
  return it->second.get();
}

const NoiseProfile* AnimationLibrary::Noise(std::string_view name) {
  // No name means the built-in profile here, whereas Clip and Controller answer null.
  if (name.empty()) return &NoiseProfile::Default();
  auto it = noises_.find(std::string(name));
  if (it != noises_.end()) return it->second.get();
  if (LoadFile(name, Kind::Noise)) {
    it = noises_.find(std::string(name));
    if (it != noises_.end()) return it->second.get();
  }
  // A "Default" file in the data takes precedence; the built-in profile steps in when there is
  // none.
  return name == "Default" ? &NoiseProfile::Default() : nullptr;
}

AnimationClip* AnimationLibrary::AddClip(std::unique_ptr<AnimationClip> clip) {
  if (!clip) return nullptr;
  // Adding under a name already in use destroys the asset held before, so raw pointers to it must
  // not be kept across this call.
  auto& slot = clips_[clip->name()];
  slot = std::move(clip);
  return slot.get();
}

AnimatorController* AnimationLibrary::AddController(std::unique_ptr<AnimatorController> controller) {
  if (!controller) return nullptr;
  auto& slot = controllers_[controller->name()];
  slot = std::move(controller);
  return slot.get();
}

bool AnimationLibrary::AddFromJson(const std::string& name, std::string_view text) {
  return AddParsed(name, text, name);
}

bool AnimationLibrary::AddParsed(const std::string& name, std::string_view text, const std::string& source) {
  // Parsed once: the kind is read from the same object the asset is built from.
  auto j = animjson::Parse(text, source);
  if (!j) return false;
  // The order of the tests matters: "noise" wins over "states", and an object with neither is read
  // as a clip.
  if (j->contains("noise")) {
    auto noise = NoiseProfile::FromParsed(*j, source);
    if (!noise) return false;
    noise->name = name;
    noises_[name] = std::move(noise);
  } else if (j->contains("states")) {
    std::vector<std::unique_ptr<AnimationClip>> inlineClips;
    auto controller = AnimatorController::FromParsed(*j, name, source, inlineClips);
    if (!controller) return false;
    // Clips written inside the controller are stored under their own names, where Clip finds them
    // like those from files.
    for (auto& c : inlineClips) AddClip(std::move(c));
    AddController(std::move(controller));
  } else {
    auto clip = AnimationClip::FromParsed(*j, source);
    if (!clip) return false;
    // The lookup name replaces the "name" in the data; otherwise AddClip would store the clip
    // under a key the request does not look for.
    clip->SetName(name);
    AddClip(std::move(clip));
  }
  return true;
}

bool AnimationLibrary::LoadFile(std::string_view name, Kind wanted) {
  std::string key(name);
  // Shared by all kinds: a file that held another kind is already in that kind's map, so a second
  // read would bring nothing new.
  if (tried_.count(key)) return false;
  tried_[key] = true;
  std::string why = "an absolute path";
  // Joined under anim/, an absolute name would just miss; saying so names the real fault.
  auto inside = !key.empty() && key.front() == '/'
                    ? std::nullopt
                    : AssetDatabase::FileInside(dataDirectory(), "anim/" + key + ".json", &why);
  if (!inside) {
    Log::Warning("ANIM: the name '{}' (anim/{}.json) leads out of the data folder ({}); treated as missing", key, key,
                 why);
    return false;
  }
  std::string path = *inside;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The built-in noise needs no file.
    if (!(wanted == Kind::Noise && name == "Default")) Log::Warning("ANIM: {}: no such file", path);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!AddParsed(key, text.str(), path)) return false;
  // AddParsed may have succeeded with another kind. Asking for a clip from a file with "states"
  // stores the controller, logs the mismatch and returns false.
  bool found = wanted == Kind::Clip         ? clips_.count(key) != 0
               : wanted == Kind::Controller ? controllers_.count(key) != 0
                                            : noises_.count(key) != 0;
  if (!found) {
    // Indexed by Kind, so the texts must stay in the order of that enum.
    static constexpr const char* kKinds[] = {"a clip", "an animator controller (\"states\")", "a noise profile (\"noise\")"};
    Log::Warning("ANIM: {}: expected {}", path, kKinds[static_cast<int>(wanted)]);
  }
  return found;
}

}  // namespace engine
