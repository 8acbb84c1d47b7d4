#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/Managers.h"
#include "game/GameLibrary.h"
#include "game/GameManager.h"
#include "game/OpeningSequence.h"
#include "game/StageDataObject.h"
#include "ui/UIManager.h"
#include "ui/UI_GameScene.h"

namespace uitest {

/// The shipped Game scene on a headless engine with a portrait screen at the HUD's reference
/// size (one canvas unit is one pixel) and a scripted pointer one frame ahead.
class HudFixture : public ::testing::Test {
 protected:
  HudFixture() {
    smashroom::RegisterGameTypes();
    engine::Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    engine::Screen::SetSize(1080, 1920);
    auto s = std::make_unique<engine::ScriptedInput>();
    script = s.get();
    eng.SetInputSource(std::move(s));
  }
  ~HudFixture() override { engine::Screen::SetSize(540, 960); }

  /// Loads the Game scene with stage 0 counting `maxCount` objects (the opening's included),
  /// and runs until it is built.
  void StartGame(int maxCount = 10) {
    ASSERT_TRUE(engine::LoadScene("Game"));
    SetStageCounts(maxCount);
    Frames(62);  // the build comes a second after the scene's first frame
    ASSERT_EQ(log.Count("Complete Create"), 1);
  }

  /// Every stage record counts so many objects that, with the opening's, the stage has `total`.
  static void SetStageCounts(int total) {
    auto* stages = engine::Assets::Load<StageDataObject>("StageDatasObject");
    ASSERT_NE(stages, nullptr);
    auto* opening = engine::Assets::Find<engine::Template>("OpeningSequence1");
    ASSERT_NE(opening, nullptr);
    const int openingTargets = opening->root()->GetComponent<OpeningSequence>()->targetCount;
    for (StageData& s : stages->stageDatas) {
      s.maxCount = total - openingTargets;
      // A record may count no more than it places: copies of a countable prop make up the rest.
      auto countable = [](const ObjectData& o) {
        auto* t = engine::Assets::Find<engine::Template>(o.name);
        return t && t->root() && !t->root()->CompareTag("Room");
      };
      auto placed = static_cast<int>(std::count_if(s.objects.begin(), s.objects.end(), countable) + s.enemies.size());
      auto prop = std::find_if(s.objects.rbegin(), s.objects.rend(), countable);
      ASSERT_NE(prop, s.objects.rend());
      for (ObjectData copy = *prop; placed < s.maxCount; ++placed) s.objects.push_back(copy);
    }
  }

  void Frames(int n) { eng.RunFrames(n); }
  uint64_t frame() const { return eng.time().frameCount; }

  UI_GameScene* Hud() {
    engine::GameObject* go = engine::FindObject("@UI_Root");
    return go ? go->GetComponentInChildren<UI_GameScene>(true) : nullptr;
  }
  /// The first T below `root` (inactive ones too) on an object named `name`.
  template <class T>
  static T* Find(engine::GameObject* root, const std::string& name) {
    for (T* c : root->GetComponentsInChildren<T>(true))
      if (c->gameObject()->name() == name) return c;
    return nullptr;
  }
  template <class T>
  T* Element(const std::string& name) {
    return Find<T>(Hud()->gameObject(), name);
  }

  /// A press and release on the middle of `go`'s rectangle, one frame each.
  void Tap(engine::GameObject* go) {
    engine::UiSystem::Get().Layout();  // a UI made this frame is laid out by the next one
    TapAt(engine::RectTransform::Of(go)->screenRect().center());
  }
  void TapAt(engine::Vec2 at) {
    script->Add(frame() + 1, {engine::InputEvent::Type::PointerDown, at});
    eng.RunFrame();
    script->Add(frame() + 1, {engine::InputEvent::Type::PointerUp, at});
    eng.RunFrame();
  }

  GameManager& game() { return Managers::Game(); }

  engine::Engine eng{engine::EngineSettings{.headless = true, .seed = 1, .targetFrameRate = 60}};
  engine::LogCapture log;
  engine::ScriptedInput* script = nullptr;
};

}  // namespace uitest
