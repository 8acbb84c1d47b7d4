/*
 * Loads a HUD from JSON text, instantiates it, and checks that names in the data have turned into
 * live enums, references and listeners. SetUp registers the types and the named operation first,
 * because the JSON refers to components and listener targets by name only. Taps then go through
 * the normal pointer path to the button, whose data-given listener calls StartScreen, which counts
 * in gStarts. At the end the template is written back to text to check the round trip.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/Assets.h"
#include "engine/Instantiate.h"
#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using enginetest::UiFixture;

namespace {

// A global because StartScreen is created by Instantiate from a registered name, which leaves the
// test no chance to hand it a counter. SetUp resets it so that a count does not carry over between
// tests.
int gStarts = 0;

// Sits on the template's root, which the button's listener reaches through the relative target
// \"..\".
class StartScreen : public Component {
 public:
  void OnClickTouchToStart() { ++gStarts; }
};

// A small HUD as a template file gives it: every field and enum by name, the button's
// listener naming an operation on the root, the slider's value before its range.
constexpr const char* kHud = R"({
  "name": "HUD",
  "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
    {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                       "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}},
    {"type": "GraphicRaycaster"},
    {"type": "UiTemplateStartScreen"}],
  "children": [
    {"name": "TouchToStartButton", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                           "anchoredPosition": [0, 200], "sizeDelta": [600, 160]}},
      {"type": "Image", "fields": {"color": "#1EB0F9", "cornerRadius": 40}},
      {"type": "Button", "fields": {"interactable": true, "transition": "ColorTint",
                                    "onClick": [{"target": "..", "operation": "OnClickTouchToStart"}]}}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": "TOUCH TO START", "fontSize": 64, "alignment": "MiddleCenter",
                                    "effect": "Outline", "raycastTarget": false}}]}]},
    {"name": "TargetSlider", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "sizeDelta": [800, 40]}},
      {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}},
      {"type": "Slider", "fields": {"value": 4, "minValue": 2, "maxValue": 6, "interactable": false,
                                    "fillRect": "Fill"}}],
     "children": [
      {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
  ]})";

class UiTemplateTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RegisterEngineTypes();
    // The registered name, not the C++ class name, is what the JSON \"type\" must match, and the
    // operation string must equal the one in the onClick entry.
    Registry::Instance().Component<StartScreen>("UiTemplateStartScreen")
        .Operation("OnClickTouchToStart", &StartScreen::OnClickTouchToStart);
    gStarts = 0;
  }
  AssetDatabase& assets() { return eng.System<AssetDatabase>(); }
};

// The template object and its copy are kept apart: behaviour is checked on the copy, writing back
// on the template.
TEST_F(UiTemplateTest, AHudTemplateIsPlainDataThatWorksOnceInstantiated) {
  Template* hud = assets().AddTemplateJson("HUD", kHud, "HUD.json");
  ASSERT_NE(hud, nullptr);
  // A field, enum or type that the loader could not take would be logged with this prefix. The
  // first logged line is added to the failure text to show the cause.
  EXPECT_EQ(log.Count("DATA: "), 0) << (log.lines().empty() ? "" : log.lines().front().text);
  GameObject* copy = Instantiate(hud);
  ASSERT_NE(copy, nullptr);

  auto* canvas = copy->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_EQ(copy->GetComponent<CanvasScaler>()->matchWidthOrHeight, 0.5f);
  GameObject* bar = copy->transform()->Find("TargetSlider")->gameObject();
  auto* slider = bar->GetComponent<Slider>();
  // A slider starts with the range 0 to 1, so clamping 4 the moment it arrives, before the range
  // of 2 to 6, would leave 1.
  EXPECT_EQ(slider->value(), 4) << "the value is kept whatever order the range arrives in";
  // The name \"Fill\" has to resolve to the child inside this copy. Its anchor then shows that the
  // slider has placed it: (4 - 2) / (6 - 2) = 0.5.
  EXPECT_EQ(slider->fillRect.Get(), RectTransform::Of(bar->transform()->Find("Fill")->gameObject()));
  EXPECT_EQ(slider->fillRect->anchorMax().x, 0.5f);
  EXPECT_EQ(bar->GetComponent<Image>()->type, ImageType::Filled);

  // The button sits 200 units above the bottom centre; the label over it lets the press through.
  Tap({540, 200 + 80});
  EXPECT_EQ(gStarts, 1);
  // Drops only listeners added from code, so the second tap still counts. A caller cannot silence
  // the template's own listener this way.
  copy->transform()->Find("TouchToStartButton")->gameObject()->GetComponent<Button>()->onClick.RemoveAllListeners();
  Tap({540, 200 + 80});
  EXPECT_EQ(gStarts, 2) << "the template's listener is no code listener";

  // Written back, the enums read as their names.
  std::string json = assets().WriteJson(*hud);
  for (const char* name : {"\"ScaleWithScreenSize\"", "\"MiddleCenter\"", "\"Outline\"", "\"Filled\"", "\"ColorTint\""})
    EXPECT_NE(json.find(name), std::string::npos) << name;
}

}  // namespace
