/*
 * Gives the UI components, their enums and one record the names by which data refers to them. A
 * single function makes all the entries in the Registry it receives, one chained call per type,
 * with each enum placed ahead of the component that goes with it. Field binds a member directly,
 * while Property goes through a getter and a setter. The quoted strings are the data side of each
 * pair, so a C++ member can be renamed freely as long as its string stays the same.
 */
#include "data/EngineRegistrations.h"
#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes(Registry& r) {
  // All five values go through setters, so RectTransform gets to react to each write; binding the
  // members directly would bypass that.
  r.Component<RectTransform>("RectTransform")
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);

  // Each string is paired with its value explicitly, so reordering the C++ enumerators does not
  // change what a name in the data means.
  r.Enum<RenderMode>("RenderMode",
                     {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"WorldSpace", RenderMode::WorldSpace}});
  r.Component<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("sortingOrder", &Canvas::sortingOrder);

  r.Enum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                  {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
  r.Enum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                              {"Expand", ScreenMatchMode::Expand},
                                              {"Shrink", ScreenMatchMode::Shrink}});
  // These are bound as plain members: a write stores the value with no setter in between, so code
  // that uses them has to cope with whatever the data holds.
  r.Component<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  // Registered by name alone: it has no values to set, but data can still name the component.
  r.Component<GraphicRaycaster>("GraphicRaycaster");
  r.Component<EventSystem>("EventSystem").Field("dragThreshold", &EventSystem::dragThreshold);

  r.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
  r.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
  r.Enum<FillOrigin>("FillOrigin", {{"Start", FillOrigin::Start}, {"End", FillOrigin::End}});
  // Image and Text each list color and raycastTarget in their own chain, so a change to either
  // data name has to be made in both places.
  r.Component<Image>("Image")
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::sprite)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount);

  // The names run row by row, left to right and top to bottom. UiSystem::Emit relies on the same
  // layout when it splits an alignment number into column and row by three, so a new anchor cannot
  // simply be slipped in between.
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}});
  r.Enum<TextEffect>("TextEffect",
                     {{"None", TextEffect::None}, {"Shadow", TextEffect::Shadow}, {"Outline", TextEffect::Outline}});
  r.Component<Text>("Text")
      .Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget)
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold)
      .Field("wrap", &Text::wrap)
      .Field("effect", &Text::effect)
      .Field("effectColor", &Text::effectColor)
      .Field("effectDistance", &Text::effectDistance);

  r.Enum<ButtonTransition>("ButtonTransition",
                           {{"None", ButtonTransition::None}, {"ColorTint", ButtonTransition::ColorTint}});
  // A record rather than a component: a named group of values without a game object of its own. It
  // is registered ahead of Button, whose chain has the colors field.
  r.Record<ColorBlock>("ColorBlock")
      .Field("normalColor", &ColorBlock::normalColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
  // Only the data-given listeners are data; code adds its own at run time.
  r.Component<Button>("Button")
      .Property("interactable", &Button::interactable, &Button::SetInteractable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("transition", &Button::transition)
      .Field("colors", &Button::colors)
      .Property(
          "onClick", [](const Button& b) { return b.onClick.persistentCalls(); },
          [](Button& b, const std::vector<PersistentCall>& calls) { b.onClick.SetPersistentCalls(calls); });

  // The names give the direction from the start of the slider to its end, so each axis appears
  // twice, once for each way round.
  r.Enum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                              {"RightToLeft", SliderDirection::RightToLeft},
                                              {"BottomToTop", SliderDirection::BottomToTop},
                                              {"TopToBottom", SliderDirection::TopToBottom}});
  // Unlike Button's, the slider's interactable flag is a plain field, so writing it runs no
  // setter. The range, direction and value do go through setters. The value uses the storedValue
  // pair, so data loading has its own route into the slider. The onValueChanged entry follows
  // Button's onClick: it reads and replaces just the persistent calls, and its getter returns a
  // copy of the list because the lambda's deduced return type drops any reference.
  r.Component<Slider>("Slider")
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("interactable", &Slider::interactable)
      .Property("direction", &Slider::direction, &Slider::SetDirection)
      .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .Property("value", &Slider::storedValue, &Slider::SetStoredValue)
      .Property(
          "onValueChanged", [](const Slider& s) { return s.onValueChanged.persistentCalls(); },
          [](Slider& s, const std::vector<PersistentCall>& calls) { s.onValueChanged.SetPersistentCalls(calls); });
}

}  // namespace engine
