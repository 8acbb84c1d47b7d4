#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Preferences;
}  // namespace engine

namespace fuzz {

/// What every loader target shares: a headless engine with the game's types, over a scratch
/// copy of the shipped data folder (so names an input mentions find the real templates,
/// materials and clips), renewed now and then to keep memory flat. One per process.
class LoaderSession {
 public:
  /// The session of this process, its engine renewed after `inputsPerEngine` inputs.
  static LoaderSession& Get(int inputsPerEngine);

  engine::Engine& engine() { return *eng_; }
  const std::string& root() const { return root_; }
  /// True once per engine: the caller sets up what all inputs of this engine share.
  bool FreshEngine() {
    bool fresh = fresh_;
    fresh_ = false;
    return fresh;
  }
  /// A name no input of this process used before ("Fuzz17"): loaders remember names.
  std::string FreshName();
  /// Writes the input to <root>/<relative>, folders made; the path written. The file goes
  /// when the next input starts (what was read from it stays loaded).
  std::string Write(std::string_view relative, const uint8_t* data, std::size_t size);

 private:
  LoaderSession();
  void Renew();
  void Retire();

  engine::Engine* eng_ = nullptr;
  engine::Preferences* prefs_ = nullptr;
  std::string root_;
  int inputs_ = 0;
  bool fresh_ = false;
  uint64_t names_ = 0;
  std::vector<std::string> written_;  // files of the current input
};

}  // namespace fuzz
