// Canvases, sorting orders and the popup stack of the UI manager, and the scene UI's root.
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include "engine/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/Managers.h"
#include "tests/framework/HubFixture.h"

namespace {

class UIManagerTest : public hubtest::HubFixture {
 protected:
  // The UI_Scene template lists nothing but a scaler, so the UI_Scene component and the canvas
  // that the tests read are added while the UI is shown or initialised. The unusual scaler values
  // let a popup's copy be recognised.
  UIManagerTest() {
    AddTemplate("UI_Scene", R"({"components": [
      {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                         "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}}]})");
    AddTemplate("UI_PopupDemo");
  }
  UIManager& ui() { return Managers::UI(); }
  // The component's own object must already carry a Canvas, since the result is used without a
  // null check.
  static int Order(engine::Component* c) { return c->gameObject()->GetComponent<engine::Canvas>()->sortingOrder; }
};

TEST_F(UIManagerTest, TheSceneUIDrawsAtZeroUnderTheRootAndPopupsStackFromTen) {
  UI_Scene* scene = ui().ShowSceneUI<UI_Scene>();  // no name: the class's template
  ASSERT_NE(scene, nullptr);
  scene->Init();
  EXPECT_EQ(scene->gameObject()->name(), "UI_Scene");
  EXPECT_EQ(scene->transform()->parent()->gameObject()->name(), "@UI_Root");
  EXPECT_EQ(Order(scene), 0);
  EXPECT_TRUE(scene->gameObject()->GetComponent<engine::Canvas>()->overrideSorting);
  // order() is the number the next popup will get. The scene UI does not use one up, so it still
  // stands at 10.
  EXPECT_EQ(ui().order(), 10);

  UI_PopupDemo* first = ui().ShowPopupUI<UI_PopupDemo>();
  UI_PopupDemo* second = ui().ShowPopupUI<UI_PopupDemo>();
  EXPECT_EQ(Order(first), 10);
  EXPECT_EQ(Order(second), 11);
  EXPECT_EQ(second->transform()->parent(), ui().Root()->transform());
  EXPECT_NE(second->gameObject()->GetComponent<engine::GraphicRaycaster>(), nullptr);
  auto* scaler = second->gameObject()->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode, engine::ScaleMode::ScaleWithScreenSize);  // copied from the scene UI
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);

  // Closing takes the newest popup, the one at 11, and gives its number back. The first keeps 10,
  // so the third gets 11 and not 12.
  ui().ClosePopupUI();
  UI_PopupDemo* third = ui().ShowPopupUI<UI_PopupDemo>();
  EXPECT_EQ(Order(third), 11);
}

TEST_F(UIManagerTest, OnlyTheTopPopupClosesAndClosingAllGivesEveryOrderBack) {
  ui().ShowSceneUI<UI_Scene>();
  UI_PopupDemo* popups[3] = {ui().ShowPopupUI<UI_PopupDemo>(), ui().ShowPopupUI<UI_PopupDemo>(),
                             ui().ShowPopupUI<UI_PopupDemo>()};
  // The middle popup is not on top, so its request is refused with a log line and nothing moves:
  // three popups stay open and the next order is 10 + 3 = 13.
  popups[1]->ClosePopupUI();
  EXPECT_EQ(log.Count("Close Popup Failed!"), 1);
  EXPECT_EQ(ui().popupCount(), 3);
  EXPECT_EQ(ui().order(), 13);

  // Ref turns false once its object is destroyed, which a raw pointer could not show. The
  // references must be taken before Clear, while the objects still exist.
  engine::Ref<engine::GameObject> gone[3] = {popups[0]->gameObject(), popups[1]->gameObject(),
                                             popups[2]->gameObject()};
  ui().Clear();
  EXPECT_EQ(ui().popupCount(), 0);
  EXPECT_EQ(ui().order(), 10);
  EXPECT_EQ(ui().sceneUI(), nullptr);
  Frames(1);
  for (auto& g : gone) EXPECT_FALSE(g);  // not pooled: destroyed at the end of the frame
  ui().ClosePopupUI();                   // an empty stack: nothing
  EXPECT_EQ(ui().order(), 10);
}

TEST_F(UIManagerTest, AMissingTemplateGivesNothingAndReadyingTheHudIsHarmless) {
  EXPECT_EQ(ui().ShowSceneUI<UI_Scene>("NoSuchUI"), nullptr);
  EXPECT_EQ(log.Count("Failed to load prefab : NoSuchUI"), 1);
  // No scene UI exists here because the load failed, so this call has to cope with a null one and
  // must not create one.
  ui().InitForGameStart();
  EXPECT_EQ(ui().sceneUI(), nullptr);
}

}  // namespace
