#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "framework/ResourceStorage.h"
#include "game/GameLibrary.h"

namespace hubtest {

/// A headless engine whose data folder holds only the game's layer table (its layers and
/// tags): the only assets are the inline templates and clips a test adds, listed in an
/// asset storage named "ResourceStorageObject", and the twelve theme materials every hub
/// loads when it starts.
class HubFixture : public ::testing::Test {
 protected:
  HubFixture() {
    smashroom::RegisterGameTypes();
    std::filesystem::create_directories(emptyData);
    // Tests run in parallel processes over this folder: the table is replaced by a rename,
    // so no reader ever sees it half written.
    auto tmp = emptyData / ("project.json." + std::to_string(::getpid()));
    std::filesystem::copy_file(std::string(SMASHROOM_SOURCE_DATA_DIR) + "/project.json", tmp,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(tmp, emptyData / "project.json");
    engine::Assets::SetRoot(emptyData.string());
    auto list = std::make_unique<ResourceStorage>();
    list->SetName("ResourceStorageObject");
    storage = engine::Assets::Database().Add(std::move(list));
    for (const char* theme : {"Blue", "Yellow", "Purple"})
      for (const char* key : {"Probs_{}", "Map_{}_Floor", "Map_{}_Wall", "Map_{}_Top"})
        AddMaterial(fmt::format(fmt::runtime(key), theme));
  }

  engine::Material* AddMaterial(const std::string& name, const std::string& shader = "Lit") {
    auto m = std::make_unique<engine::Material>(name);
    m->SetShader(shader);
    engine::Material* added = engine::Assets::Database().Add(std::move(m));
    storage->objs.emplace_back(added);
    return added;
  }

  /// A template from inline JSON (a template file's form), appended to the storage list.
  engine::Template* AddTemplate(const std::string& name, std::string_view json = "{}") {
    engine::Template* t = engine::Assets::Database().AddTemplateJson(name, json);
    EXPECT_NE(t, nullptr) << name;
    storage->objs.emplace_back(t);
    return t;
  }
  engine::AudioClip* AddClip(const std::string& name) {
    auto* clip = engine::Assets::Database().Add(std::make_unique<engine::AudioClip>(
        name, std::string(SMASHROOM_SOURCE_DATA_DIR) + "/sounds/Sound_Hit_1.wav"));
    storage->objs.emplace_back(clip);
    return clip;
  }
  void Frames(int n) { eng.RunFrames(n); }

  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  engine::LogCapture log;
  std::filesystem::path emptyData = std::filesystem::path(::testing::TempDir()) / "smashroom-hub-empty-data";
  ResourceStorage* storage = nullptr;
};

}  // namespace hubtest
