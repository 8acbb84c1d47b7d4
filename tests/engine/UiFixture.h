#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace enginetest {

/// A portrait screen at the game's reference resolution (one canvas unit = one pixel),
/// an event system, and a pointer driven through a script one frame ahead.
class UiFixture : public EngineFixture {
 protected:
  engine::ScriptedInput* script = nullptr;

  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    auto s = std::make_unique<engine::ScriptedInput>();
    script = s.get();
    eng.SetInputSource(std::move(s));
    world().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override { engine::Screen::SetSize(540, 960); }

  engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    engine::GameObject* o = world().CreateObject(name);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = o->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    o->AddComponent<engine::GraphicRaycaster>();
    return o;
  }
  /// A fixed-size image centred on a point of its parent (canvas units from the parent's centre).
  engine::GameObject* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                                engine::Vec2 size) {
    engine::GameObject* o = world().CreateObject(name, parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    o->AddComponent<engine::Image>();
    return o;
  }

  // Pointer events for the next frame; each call is one frame.
  void Send(engine::InputEvent::Type type, engine::Vec2 at) {
    script->Add(frame() + 1, {type, at});
    eng.RunFrame();
  }
  void Down(engine::Vec2 at) { Send(engine::InputEvent::Type::PointerDown, at); }
  void Move(engine::Vec2 at) { Send(engine::InputEvent::Type::PointerMove, at); }
  void Up(engine::Vec2 at) { Send(engine::InputEvent::Type::PointerUp, at); }
  void Tap(engine::Vec2 at) {
    Down(at);
    Up(at);
  }
};

}  // namespace enginetest
