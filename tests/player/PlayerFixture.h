#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/AnimationLibrary.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Instantiate.h"
#include "engine/Material.h"
#include "engine/Rigidbody.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"
#include "tests/framework/HubFixture.h"

namespace playertest {

/// A hub, a scripted pointer and a small character: a body without gravity (so positions
/// change only by walking), an animator with the states the controller plays, a head.
class PlayerFixture : public hubtest::HubFixture {
 protected:
  PlayerFixture() {
    engine::AnimationLibrary::Current().AddFromJson("TestPlayer", R"({"defaultState": "Default",
      "states": [{"name": "Default"}, {"name": "Idle"}, {"name": "Move"}]})");
    auto skin = std::make_unique<engine::Material>("TestSkin");
    engine::Assets::Database().Add(std::move(skin));
    AddTemplate("TestPlayer", R"({"name": "Player", "tag": "Player", "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false, "constraints": 80}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.8, 0], "radius": 0.3, "height": 1.6}},
      {"type": "Animator", "fields": {"controller": "TestPlayer"}},
      {"type": "PlayerController", "fields": {"anim": ".", "headRenderer": "Head"}}],
      "children": [{"name": "Head", "components": [{"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
                                                   {"type": "MeshRenderer", "fields": {"materials": ["TestSkin"]}}]}]})");
    auto input = std::make_unique<engine::ScriptedInput>();
    script = input.get();
    eng.SetInputSource(std::move(input));
  }

  PlayerController* SpawnPlayer() {
    engine::GameObject* go = engine::Instantiate("TestPlayer");
    return go ? go->GetComponent<PlayerController>() : nullptr;
  }

  /// Pointer events for the frame `ahead` frames from now (1 = the next frame run).
  void Pointer(int ahead, engine::InputEvent::Type type, float x = 0, float y = 0) {
    engine::InputEvent e;
    e.type = type;
    e.position = {x, y};
    script->Add(eng.time().frameCount + ahead, e);
  }
  void Down(int ahead, float x, float y) { Pointer(ahead, engine::InputEvent::Type::PointerDown, x, y); }
  void Move(int ahead, float x, float y) { Pointer(ahead, engine::InputEvent::Type::PointerMove, x, y); }
  void Up(int ahead) { Pointer(ahead, engine::InputEvent::Type::PointerUp, -1, -1); }  // where it is

  GameManager& game() { return Managers::Game(); }

  engine::ScriptedInput* script = nullptr;
};

}  // namespace playertest
