#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/Noise.h"

namespace engine {

/// The engine's animation assets by name: clips, animator controllers and noise profiles.
/// A name not known yet is read once from <data>/anim/<Name>.json, a controller's clips along
/// with it; a file that is missing or broken is reported once and the name stays empty.
class AnimationLibrary : public EngineSystem {
 public:
  AnimationLibrary();
  ~AnimationLibrary() override;

  /// The current engine's library.
  static AnimationLibrary& Current();

  /// The folder that holds anim/. Empty (the default) follows the asset database's root,
  /// so --data and an installed data/ folder hold the clips too; tests may set their own.
  void SetDataDirectory(std::string dir) { dataDir_ = std::move(dir); }
  std::string dataDirectory() const;

  AnimationClip* Clip(std::string_view name);
  AnimatorController* Controller(std::string_view name);
  /// Built-in "Default" unless a file of that name exists.
  const NoiseProfile* Noise(std::string_view name);

  /// Assets made in code (or from JSON text) join under their own name, replacing any other.
  AnimationClip* AddClip(std::unique_ptr<AnimationClip> clip);
  AnimatorController* AddController(std::unique_ptr<AnimatorController> controller);
  /// Reads a clip, a controller (an object with "states") or a noise profile (with "noise")
  /// from JSON text and adds it as `name`; false (after a log line) when the text is bad.
  bool AddFromJson(const std::string& name, std::string_view text);

 private:
  enum class Kind { Clip, Controller, Noise };
  bool LoadFile(std::string_view name, Kind wanted);
  bool AddParsed(const std::string& name, std::string_view text, const std::string& source);

  std::string dataDir_;  // empty: the asset database's root
  std::unordered_map<std::string, std::unique_ptr<AnimationClip>> clips_;
  std::unordered_map<std::string, std::unique_ptr<AnimatorController>> controllers_;
  std::unordered_map<std::string, std::unique_ptr<NoiseProfile>> noises_;
  std::unordered_map<std::string, bool> tried_;  // file names already looked for
};

}  // namespace engine
