// Binding elements by enum names, the pointer relays and the single button listener, with
// real pointer input through the event system.
#include "ui/UI_Base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/framework/HubFixture.h"
#include "ui/Extension.h"
#include "ui/UI_EventHandler.h"

namespace {

// A minimal UI for the tests. The enumerator names are the object names that Binding looks for:
// Images wants an Image component on the object, Objects takes the object itself. The using lines
// make the getters public for the tests.
class ProbeUI : public UI_Base {
 public:
  enum Images { A, B, C };
  enum Objects { Self, Dup };
  void Init() override {}
  void Binding() override {
    Bind<engine::Image, Images>();
    Bind<engine::GameObject, Objects>();
  }
  using UI_Base::GetImage;
  using UI_Base::GetObject;
  using UI_Base::GetText;

  // Both callbacks write to one list, so a test can check how often each ran and also in which
  // order.
  void OnData(const engine::PointerEventData&) { calls.push_back("data"); }
  void OnPlain() { calls.push_back("plain"); }
  std::vector<std::string> calls;
};

class UiBaseTest : public hubtest::HubFixture {
 protected:
  UiBaseTest() {
    // Bind is given just the enum type, and C++ cannot list an enum's names by itself, so they are
    // registered here before a test calls Binding.
    engine::Registry& r = engine::Registry::Instance();
    r.Enum<ProbeUI::Images>("ProbeUI.Images", {{"A", ProbeUI::A}, {"B", ProbeUI::B}, {"C", ProbeUI::C}});
    r.Enum<ProbeUI::Objects>("ProbeUI.Objects", {{"Self", ProbeUI::Self}, {"Dup", ProbeUI::Dup}});
    engine::Screen::SetSize(1080, 1920);
    auto s = std::make_unique<engine::ScriptedInput>();
    // The raw pointer is taken before the move, which leaves s empty. The engine owns the input
    // source from then on, and script is just a way to feed it.
    script = s.get();
    eng.SetInputSource(std::move(s));
  }
  // The screen size is set through a static call and is not tied to this fixture, so it is put
  // back for the tests that follow.
  ~UiBaseTest() override { engine::Screen::SetSize(540, 960); }

  engine::GameObject* Child(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::CreateObject(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  /// A screen canvas with an event system and one full-screen image to tap.
  engine::GameObject* TapTarget() {
    engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine::CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* target = Child("Target", canvas);
    auto* rt = target->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the image over its whole parent,
    // so a tap at the screen centre lands on it.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    target->AddComponent<engine::Image>();
    return target;
  }
  void Tap() {
    for (auto type : {engine::InputEvent::Type::PointerDown, engine::InputEvent::Type::PointerUp}) {
      // An event is stamped with the frame that RunFrame is about to run. With the counter at 5,
      // the press is stamped 6 and the release 7, so the two never share a frame. The point (540,
      // 960) is the middle of the 1080 x 1920 screen.
      script->Add(eng.time().frameCount + 1, {type, {540, 960}});
      eng.RunFrame();
    }
  }
  engine::ScriptedInput* script = nullptr;
};

TEST_F(UiBaseTest, BindsActiveElementsInHierarchyOrderAndLogsEachMissingOne) {
  // The tree is Self with children A, B, C and Dup, and A has a Dup of its own. A depth-first walk
  // meets A's Dup before the one directly under the root.
  engine::GameObject* root = engine::CreateObject("Self");
  engine::GameObject* a = Child("A", root);
  engine::GameObject* firstDup = Child("Dup", a);
  engine::GameObject* b = Child("B", root);
  b->AddComponent<engine::Image>();
  b->SetActive(false);  // an inactive element is not found
  Child("C", root)->AddComponent<engine::Image>();
  Child("Dup", root);
  a->AddComponent<engine::Image>();
  ProbeUI* ui = root->AddComponent<ProbeUI>();

  EXPECT_EQ(ui->GetImage(ProbeUI::A), nullptr);  // nothing bound yet
  ui->Binding();
  EXPECT_EQ(ui->GetImage(ProbeUI::A), a->GetComponent<engine::Image>());
  EXPECT_EQ(ui->GetImage(ProbeUI::B), nullptr);
  EXPECT_NE(ui->GetImage(ProbeUI::C), nullptr);
  EXPECT_EQ(ui->GetObject(ProbeUI::Self), root);      // the UI's own object binds itself
  EXPECT_EQ(ui->GetObject(ProbeUI::Dup), firstDup);   // parents' children before later siblings
  EXPECT_EQ(ui->GetText(0), nullptr);                 // a kind never bound
  // Of the five names just B fails. The second Dup is passed over without a report, as a duplicate
  // name is not an error.
  EXPECT_EQ(log.Count("Failed to bind("), 1);
  EXPECT_EQ(log.Count("Failed to bind(B)"), 1);

  // Destroy takes effect at the end of the frame, hence the Frames(1) before the check. The
  // binding must not keep a plain pointer to the image, or the getter would return a dead one.
  engine::Destroy(a);
  Frames(1);
  EXPECT_EQ(ui->GetImage(ProbeUI::A), nullptr);  // a destroyed element reads as null
}

TEST_F(UiBaseTest, OneTapRunsEachBoundCallbackOnceThePointerDataOneFirst) {
  engine::GameObject* target = TapTarget();
  ProbeUI* ui = engine::CreateObject("Probe")->AddComponent<ProbeUI>();
  // Binding the same callbacks twice must not make them run twice. OnPlain is bound first in each
  // round and still runs second, so the order follows the kind of callback and not the order of
  // binding.
  for (int i = 0; i < 2; ++i) {
    Extension::BindEvent(target, ui, &ProbeUI::OnPlain);
    Extension::BindEvent(target, ui, &ProbeUI::OnData, Define::UIEvent::Click);
  }
  int drags = 0, downs = 0;
  Extension::BindEvent(target, &drags, [&](const engine::PointerEventData&) { ++drags; }, Define::UIEvent::Drag);
  // The handler component was put on the target by the BindEvent calls above, so this line has to
  // come after them. The address of the counter serves as the listener's key.
  target->GetComponent<UI_EventHandler>()->OnDownHandler.Add(&downs, [&](const engine::PointerEventData&) { ++downs; });

  Tap();
  EXPECT_EQ(ui->calls, (std::vector<std::string>{"data", "plain"}));
  EXPECT_EQ(downs, 1);
  // The press and the release are at the same point, so the tap never becomes a drag.
  EXPECT_EQ(drags, 0);
  EXPECT_EQ(target->GetComponents<UI_EventHandler>().size(), 1u);
}

TEST_F(UiBaseTest, AButtonKeepsOnlyTheLastCodeListener) {
  engine::GameObject* target = TapTarget();
  auto* button = target->AddComponent<engine::Button>();
  std::vector<int> clicks;
  Extension::AddButtonEvent(button, [&] { clicks.push_back(1); });
  // The second listener replaces the first instead of joining it: the tap records 2 alone and the
  // listener count stays at 1.
  Extension::AddButtonEvent(button, [&] { clicks.push_back(2); });
  Tap();
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

}  // namespace
