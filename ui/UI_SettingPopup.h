#pragma once
#include "ui/UI_Popup.h"

/// Sound and vibration switches over the HUD, kept in the preferences store. Nothing pauses
/// while it is open; its close button or a tap outside its panel closes it.
class UI_SettingPopup : public UI_Popup {
 public:
  enum Buttons { CloseButton, SoundToggle, VibrateToggle };
  enum Images { Blocker, SoundKnob, VibrateKnob };
  enum Texts { SoundState, VibrateState };

  /// The vibration switch Util::PlayVibrate reads: 1 is on.
  static constexpr const char* kVibrateKey = "IsOnVibrate";

  void Init() override;
  void Binding() override;

  static bool IsSoundOn();
  static bool IsVibrateOn();
  void OnClickSound();
  void OnClickVibrate();
  void OnClickOutside() { ClosePopupUI(); }

 private:
  void Refresh();
  void ShowSwitch(Buttons toggle, Images knob, Texts state, bool on);
};
