/*
 * Shows the sound and vibration switches and changes their settings. Init takes a canvas order,
 * binds the elements, connects the buttons and draws the switches. A tap flips one setting, then
 * Refresh redraws both switches from the preferences; the popup keeps no copy of its own that
 * could drift from them.
 */
#include "ui/UI_SettingPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/GamePreferences.h"
#include "framework/Managers.h"
#include "framework/SoundManager.h"
#include "ui/Extension.h"

namespace {
const engine::Color kOnColor{0.298f, 0.820f, 0.443f, 1};   // #4CD171
const engine::Color kOffColor{0.780f, 0.800f, 0.835f, 1};  // #C7CCD5
constexpr float kKnobTravel = 44;                          // canvas units either side of the middle
constexpr float kStateOffset = 40;
}  // namespace

void UI_SettingPopup::Init() {
  UI_Popup::Init();
  Binding();
  // The cast lets the template deduce one class for both arguments, as the method pointer belongs
  // to UI_Popup.
  if (engine::Button* close = GetButton(CloseButton))
    Extension::AddButtonEvent(close, static_cast<UI_Popup*>(this), &UI_Popup::ClosePopupUI);
  if (engine::Button* sound = GetButton(SoundToggle))
    Extension::AddButtonEvent(sound, this, &UI_SettingPopup::OnClickSound);
  if (engine::Button* vibrate = GetButton(VibrateToggle))
    Extension::AddButtonEvent(vibrate, this, &UI_SettingPopup::OnClickVibrate);
  // The blocker is bound as an image and has no onClick to use, so its tap goes through the
  // pointer-event handler.
  if (engine::Image* blocker = GetImage(Blocker))
    BindEvent(blocker->gameObject(), this, &UI_SettingPopup::OnClickOutside);
  Refresh();
}

void UI_SettingPopup::Binding() {
  Bind<engine::Button, Buttons>();
  Bind<engine::Image, Images>();
  Bind<engine::Text, Texts>();
}

bool UI_SettingPopup::IsSoundOn() {
  // A key that was never stored counts as on through the default of 1; any stored value other than
  // 1 reads as off.
  return GamePreferences::Current().GetInt(SoundManager::kSoundSettingKey, 1) == 1;
}

bool UI_SettingPopup::IsVibrateOn() { return GamePreferences::Current().GetInt(kVibrateKey, 1) == 1; }

void UI_SettingPopup::OnClickSound() {
  Managers::Sound().SetSoundSetting(!IsSoundOn());
  Refresh();
}

void UI_SettingPopup::OnClickVibrate() {
  GamePreferences::Current().SetInt(kVibrateKey, IsVibrateOn() ? 0 : 1);
  Refresh();
}

void UI_SettingPopup::Refresh() {
  ShowSwitch(SoundToggle, SoundKnob, SoundState, IsSoundOn());
  ShowSwitch(VibrateToggle, VibrateKnob, VibrateState, IsVibrateOn());
}

void UI_SettingPopup::ShowSwitch(Buttons toggle, Images knob, Texts state, bool on) {
  // The track is the Image on the toggle's own object, which is why the Images enum has no entry
  // for it.
  if (engine::Button* button = GetButton(toggle))
    if (auto* track = button->gameObject()->GetComponent<engine::Image>()) track->color = on ? kOnColor : kOffColor;
  if (engine::Image* k = GetImage(knob)) {
    engine::RectTransform* rt = k->rectTransform();
    // On puts the knob at x = 44 and the label at -40; off gives -44 and 40. Each y stays as it
    // was.
    rt->SetAnchoredPosition({on ? kKnobTravel : -kKnobTravel, rt->anchoredPosition().y});
  }
  if (engine::Text* t = GetText(state)) {
    t->text = on ? "ON" : "OFF";
    engine::RectTransform* rt = t->rectTransform();  // on the side the knob left free
    rt->SetAnchoredPosition({on ? -kStateOffset : kStateOffset, rt->anchoredPosition().y});
  }
}
