// Data names of the UI's types and element enums: templates and clip events use them.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "ui/UI_EventHandler.h"
#include "ui/UI_FollowAlpha.h"
#include "ui/UI_GameScene.h"
#include "ui/UI_Popup.h"
#include "ui/UI_Scene.h"
#include "ui/UI_SettingPopup.h"
#include "ui/UI_TargetProgress.h"

namespace smashroom {

// Ties the strings used in data to C++ enumerators, component types and member functions. Each
// string is a contract with the templates and clips: renaming an enumerator in C++ leaves the data
// working, while changing a string here breaks whatever data still uses the old one.
void RegisterUiTypes(engine::Registry& r) {
  using HUD = UI_GameScene;
  // The class name is part of the enum's name because several UI classes reuse names such as
  // Images and Texts; without it their entries would collide.
  r.Enum<HUD::Images>("UI_GameScene.Images", {{"StageChangePanel", HUD::StageChangePanel},
                                              {"StageClear", HUD::StageClear},
                                              {"TouchToStart", HUD::TouchToStart},
                                              {"LoadingPanel", HUD::LoadingPanel}});
  r.Enum<HUD::Buttons>("UI_GameScene.Buttons", {{"TouchToStartButton", HUD::TouchToStartButton}});
  r.Enum<HUD::Texts>("UI_GameScene.Texts", {{"TargetCount", HUD::TargetCount}, {"Left", HUD::Left}});

  using Bar = UI_TargetProgress;
  // Each pair binds a name to its enumerator explicitly, so the order of this list does not
  // matter. An enumerator added in the header needs its own pair here before data can name it.
  r.Enum<Bar::Images>("UI_TargetProgress.Images", {{"StartPoint", Bar::StartPoint},
                                                   {"SlideHandle", Bar::SlideHandle},
                                                   {"SlideFill", Bar::SlideFill},
                                                   {"StageClearPoint", Bar::StageClearPoint}});
  r.Enum<Bar::Texts>("UI_TargetProgress.Texts",
                     {{"CurrentStage", Bar::CurrentStage}, {"NextStage", Bar::NextStage}, {"Max", Bar::Max}});
  r.Enum<Bar::Sliders>("UI_TargetProgress.Sliders", {{"TargetSlider", Bar::TargetSlider}});

  using Settings = UI_SettingPopup;
  r.Enum<Settings::Buttons>("UI_SettingPopup.Buttons", {{"CloseButton", Settings::CloseButton},
                                                        {"SoundToggle", Settings::SoundToggle},
                                                        {"VibrateToggle", Settings::VibrateToggle}});
  r.Enum<Settings::Images>("UI_SettingPopup.Images", {{"Blocker", Settings::Blocker},
                                                      {"SoundKnob", Settings::SoundKnob},
                                                      {"VibrateKnob", Settings::VibrateKnob}});
  r.Enum<Settings::Texts>("UI_SettingPopup.Texts",
                          {{"SoundState", Settings::SoundState}, {"VibrateState", Settings::VibrateState}});

  r.Component<UI_EventHandler>("UI_EventHandler");
  r.Component<UI_FollowAlpha>("UI_FollowAlpha");
  r.Component<UI_Scene>("UI_Scene");
  r.Component<UI_PopupDemo>("UI_PopupDemo");
  // The data name differs from the method's: an event that calls "ClosePopupUI" runs
  // OnClickOutside.
  r.Component<UI_SettingPopup>("UI_SettingPopup").Operation("ClosePopupUI", &UI_SettingPopup::OnClickOutside);
  r.Component<UI_TargetProgress>("UI_TargetProgress");
  // An event reaches a method through its registered operation name, so another HUD method meant
  // for data needs its own Operation line.
  r.Component<UI_GameScene>("UI_GameScene")
      .Operation("OnClickTouchToStart", &UI_GameScene::OnClickTouchToStart)
      .Operation("HideStageChangePanel", &UI_GameScene::HideStageChangePanel)
      .Operation("ShowSettingPopup", &UI_GameScene::ShowSettingPopup);
}

}  // namespace smashroom
