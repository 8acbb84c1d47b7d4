/*
 * Exercises buttons, click listeners, sliders and alpha fades through simulated pointer input and
 * stepped frames. Listeners and handlers append to a journal that belongs to the running test, so
 * one comparison checks both which of them ran and in what order. Components reach that journal
 * through a global pointer, while lambdas capture it directly. Widgets are centred on one HUD
 * canvas at scale 1, so a tap at (540, 960) hits the middle of whatever a test has built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using enginetest::UiFixture;

namespace {

using Journal = std::vector<std::string>;
// Set by SetUp before any component can write to it, and pointing at a member of the current
// fixture, so it is valid only while that test runs.
Journal* gJournal = nullptr;

/// A game component with a named operation, as data-given listeners call them.
class Counter : public Component {
 public:
  void Bump() { gJournal->push_back(gameObject()->name() + ".Bump"); }
};

// Placed on the canvas to catch a click that bubbles past the widget under test.
class ParentClick : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(const PointerEventData&) override { gJournal->push_back("parent.click"); }
};

class UiWidgetsTest : public UiFixture {
 protected:
  Journal journal;
  GameObject* canvas = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    gJournal = &journal;
    Registry::Instance().Component<Counter>("UiTestCounter").Operation("Bump", &Counter::Bump);
    canvas = MakeCanvas("HUD");
  }
  // Buttons made here are 300 x 120 and all share the canvas centre, so a second one would cover
  // the first.
  Button* MakeButton(const std::string& name) {
    GameObject* o = MakeImage(name, canvas, {0, 0}, {300, 120});
    return o->AddComponent<Button>();
  }
};

// A disabled button must still count as the click's handler. If it stepped aside, the click would
// bubble up to ParentClick on the canvas and be journalled.
TEST_F(UiWidgetsTest, NonInteractableButtonIgnoresClicksButStillTakesThem) {
  canvas->AddComponent<ParentClick>();
  Button* button = MakeButton("Start");
  button->onClick.AddListener([&] { journal.push_back("start"); });
  button->SetInteractable(false);
  Tap({540, 960});
  EXPECT_TRUE(journal.empty()) << "nothing behind a disabled button reacts either";

  button->SetInteractable(true);
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"start"}));
}

TEST_F(UiWidgetsTest, ButtonTintsItsGraphicByState) {
  Button* button = MakeButton("Start");
  auto* image = button->gameObject()->GetComponent<Image>();
  image->color = {1, 0.5f, 0, 1};
  // Returns the colour as drawn, after enough frames for the tint to settle. The tint multiplies
  // the image's own colour per channel, which is why a green of 0.5 scales with the tint and a
  // blue of 0 stays 0.
  auto drawn = [&] {
    Frames(10);  // past the fade
    return image->drawColor();
  };
  // Expected values are read from the button's own colours, so the test holds if the default tints
  // change. The pressed tint is expected to leave alpha at 1, the disabled one to apply its own.
  const ColorBlock& c = button->colors;
  EXPECT_EQ(drawn(), (Color{1, 0.5f, 0, 1}));
  Down({540, 960});
  EXPECT_EQ(drawn(), (Color{c.pressedColor.r, 0.5f * c.pressedColor.g, 0, 1}));
  Up({540, 960});
  EXPECT_EQ(drawn(), (Color{1, 0.5f, 0, 1}));
  button->SetInteractable(false);
  EXPECT_EQ(drawn(), (Color{c.disabledColor.r, 0.5f * c.disabledColor.g, 0, c.disabledColor.a}));
}

TEST_F(UiWidgetsTest, ClearingListenersKeepsTheDataGivenOnes) {
  GameObject* manager = world().CreateObject("Manager");
  manager->AddComponent<Counter>();
  Button* button = MakeButton("Start");
  // As a template loads it: data listeners first, whatever code adds before or after.
  button->onClick.AddListener([&] { journal.push_back("code1"); });
  // Set after code1 was added, yet expected to run before it: data-given calls go first whatever
  // the order of registration.
  button->onClick.SetPersistentCalls({PersistentCall{manager, "Bump"}});
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"Manager.Bump", "code1"}));

  journal.clear();
  // Removes code1 but not the Bump call, as the next tap shows.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { journal.push_back("code2"); });
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"Manager.Bump", "code2"}));

  // An operation nobody has is reported; the code listener still runs.
  journal.clear();
  button->onClick.AddPersistentCall(PersistentCall{manager, "Nope"});
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"Manager.Bump", "code2"}));
  // The missing operation is logged once for the one tap, and it stops neither the data call
  // before it nor the code listener after it.
  EXPECT_EQ(log.Count("'Nope'"), 1);
}

// The slider places its parts by moving their anchors. The fill has a size of 0 x 0, so its
// rectangle is exactly the span between its anchors, while the handle keeps its 40 units around a
// single point.
TEST_F(UiWidgetsTest, SliderClampsItsValueAndPlacesFillAndHandle) {
  GameObject* bar = MakeImage("Bar", canvas, {0, 0}, {800, 40});
  auto* slider = bar->AddComponent<Slider>();
  GameObject* fill = MakeImage("Fill", bar, {0, 0}, {0, 0});
  GameObject* handle = MakeImage("Handle", bar, {0, 0}, {40, 40});
  slider->fillRect = RectTransform::Of(fill);
  slider->handleRect = RectTransform::Of(handle);
  std::vector<float> raised;
  // Attached after the rectangles are assigned and before the first SetValue, so the list holds
  // just the changes made by the loop.
  slider->onValueChanged.AddListener([&](float v) { raised.push_back(v); });

  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float set, value;
  };
  // Ten countable objects and the ratio after each break, then what bad ratios become.
  const Case cases[] = {{0.1f, 0.1f}, {0.6f, 0.6f}, {1.0f, 1.0f}, {1.1f, 1.0f}, {inf, 1.0f},
                        {-0.5f, 0.0f}, {std::nanf(""), 0.0f}, {0.3f, 0.3f}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.value) << "set " << c.set;
    EXPECT_EQ(RectTransform::Of(fill)->anchorMax().x, c.value);
    EXPECT_EQ(RectTransform::Of(fill)->anchorMin(), Vec2(0, 0));
    EXPECT_EQ(RectTransform::Of(handle)->anchorMin().x, c.value);
  }
  // 1.1 and infinity clamp to the 1.0 already held, and NaN becomes the 0 left by -0.5, so those
  // three sets raise nothing. Eight sets give five events.
  EXPECT_EQ(raised, (std::vector<float>{0.1f, 0.6f, 1.0f, 0.0f, 0.3f})) << "raised only on a change";

  eng.RunFrame();
  // Screen rectangles need a frame after the anchor changes. The bar starts at x 140, so 0.3 puts
  // the handle's centre at 140 + 240 = 380.
  EXPECT_NEAR(RectTransform::Of(fill)->screenRect().width, 0.3f * 800, 1e-3f);
  EXPECT_NEAR(RectTransform::Of(handle)->screenRect().center().x, 140 + 0.3f * 800, 1e-3f);

  slider->SetMinValue(10);
  slider->SetMaxValue(20);
  slider->SetWholeNumbers(true);
  slider->SetValue(14.6f);
  // Whole numbers round 14.6 to the nearest, 15, which is halfway between 10 and 20.
  EXPECT_EQ(slider->value(), 15);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  slider->SetDirection(SliderDirection::RightToLeft);
  // Reversing the direction refits the fill without a new value: it now runs from 1 - 0.5 to the
  // right end.
  EXPECT_EQ(RectTransform::Of(fill)->anchorMin().x, 0.5f);
  EXPECT_EQ(RectTransform::Of(fill)->anchorMax().x, 1.0f);
}

TEST_F(UiWidgetsTest, InteractiveSliderFollowsThePointerAndAStressBarDoesNot) {
  GameObject* bar = MakeImage("Bar", canvas, {0, 0}, {800, 40});
  auto* slider = bar->AddComponent<Slider>();
  GameObject* area = MakeImage("HandleArea", bar, {0, 0}, {0, 0});
  // The area is stretched over the bar, so a press lands on it first and bubbles up to the slider
  // on the bar, and the handle's travel matches the bar's full width.
  RectTransform::Of(area)->SetAnchors({0, 0}, {1, 1});
  slider->handleRect = RectTransform::Of(MakeImage("Handle", area, {0, 0}, {40, 40}));
  // The bar spans x 140..940 on screen.
  Down({340, 960});
  // (340 - 140) / 800 = 0.25: the value jumps to the pressed point without a drag.
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  Move({740, 970});
  Move({1040, 970});  // past the end, and off the bar
  // x 1040 works out at 1.125 and is clamped to 1. The slider keeps receiving the drag off its own
  // rectangle because it was the press target.
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  Up({1040, 970});

  slider->interactable = false;
  // With interaction on, this tap would have set 0.5, so an unchanged 1 shows that it was ignored.
  Tap({540, 960});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

// Two fades run side by side so that stopping one can be told apart from stopping both.
TEST_F(UiWidgetsTest, FadesMoveOnlyTheAlphaAndStopWithTheirGraphic) {
  auto* prompt = MakeImage("TouchToStart", canvas, {0, 0}, {100, 100})->GetComponent<Image>();
  prompt->color = {1, 0.5f, 0.25f, 0};
  GameObject* labelObject = world().CreateObject("Count", canvas->transform());
  auto* label = labelObject->AddComponent<Text>();
  bool completed = false;
  Tweens::Fade(prompt, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  Tweens::Fade(label, 0, 0.5f).SetEase(Ease::Linear);
  // Fifteen frames come to half of the 0.5 second fade, and with linear easing both alphas meet at
  // 0.5, one rising from 0 and the other falling from 1.
  Frames(15);
  EXPECT_NEAR(prompt->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(Color(prompt->color.r, prompt->color.g, prompt->color.b), (Color{1, 0.5f, 0.25f}));
  EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
  // Stopping the prompt's fade leaves the alpha where it is and skips its completion.
  EXPECT_EQ(Tweens::Kill(prompt), 1);
  // Long enough for the label's fade to finish, which shows that killing the prompt's left it
  // running.
  Frames(30);
  EXPECT_NEAR(prompt->color.a, 0.5f, 1e-4f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(label->color.a, 0);
  // A destroyed graphic takes its fade with it.
  Tweens::Fade(label, 1, 0.5f);
  Destroy(labelObject);
  Frames(2);
  // The count covers all tweens, so the killed and finished ones must be gone too. The label
  // pointer must not be used after its object is destroyed.
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
