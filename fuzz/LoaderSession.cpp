#include "fuzz/LoaderSession.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/AnimationLibrary.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "framework/GamePreferences.h"
#include "game/GameLibrary.h"

namespace fuzz {

namespace fs = std::filesystem;

LoaderSession::LoaderSession() {
  // Lines are expected from bad inputs; SMASHROOM_FUZZ_LOG=1 shows them when replaying one.
  engine::Log::SetConsoleEnabled(std::getenv("SMASHROOM_FUZZ_LOG") != nullptr);
  smashroom::RegisterGameTypes();
  // The shipped data, copied: inputs are written beside it and may name any of it.
  root_ = (fs::temp_directory_path() / ("smashroom-fuzz-" + std::to_string(::getpid()))).string();
  fs::remove_all(root_);
  fs::create_directories(root_);
  fs::copy(SMASHROOM_SOURCE_DATA_DIR, root_, fs::copy_options::recursive);
  static std::string* scratch = new std::string(root_);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(*scratch, ec);
  });
}

LoaderSession& LoaderSession::Get(int inputsPerEngine) {
  // Never destroyed: at exit the engine's own statics may already be gone. It stays
  // reachable, so leak checks do not count it.
  static LoaderSession* session = new LoaderSession;
  // One file a name would pile up a million files in the scratch folder.
  std::error_code ec;
  for (const std::string& file : session->written_) fs::remove(file, ec);
  session->written_.clear();
  if (!session->eng_ || ++session->inputs_ > inputsPerEngine) session->Renew();
  return *session;
}

void LoaderSession::Retire() {
  delete eng_;
  eng_ = nullptr;
  delete prefs_;
  prefs_ = nullptr;
}

void LoaderSession::Renew() {
  Retire();
  // The game's stage numbers live in a store of this scratch folder, as in a real run.
  prefs_ = new engine::Preferences(root_ + "/prefs.sqlite3", engine::PrefsLocation::Chosen);
  eng_ = new engine::Engine(engine::EngineSettings{true, 1, 60});
  eng_->System<GamePreferences>().Attach(*prefs_);
  engine::Assets::SetRoot(root_);
  eng_->System<engine::AnimationLibrary>().SetDataDirectory(root_);
  inputs_ = 1;
  fresh_ = true;
}

std::string LoaderSession::FreshName() { return "Fuzz" + std::to_string(++names_); }

std::string LoaderSession::Write(std::string_view relative, const uint8_t* data, std::size_t size) {
  fs::path path = fs::path(root_) / relative;
  written_.push_back(path.string());
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  return path.string();
}

}  // namespace fuzz
