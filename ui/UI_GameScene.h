#pragma once
#include "ui/UI_Scene.h"

class UI_TargetProgress;

/// The in-game HUD: the breaks still needed, the stage progress bar, the touch-to-start
/// button that plays the opening, and the stage-clear banner. Sets itself up when created.
class UI_GameScene : public UI_Scene {
 public:
  enum Images { StageChangePanel, StageClear, TouchToStart, LoadingPanel };
  enum Buttons { TouchToStartButton };
  enum Texts { TargetCount, Left };

  /// Breaks still needed, as the count text shows.
  int targetCount = 0;
  engine::Ref<UI_TargetProgress> targetProgress;

  void Awake() override { Init(); }
  void Init() override;
  void Binding() override;
  void SetEvent();

  /// After every map build: the bar reset, the count full, the prompt fading in.
  void ReadyForGameStart();
  void OnClickTouchToStart();
  void SetEnableTouchToStartButton(bool enable);
  void SetMaxTargetCount();
  /// Subscriber of the broken ratio: one break less to go.
  void SetCurrentValue(float _currentRatio);
  void ShowStageClear();
  void HideStageClear();
  void HideStageChangePanel();
  /// Opens the sound and vibration settings over the HUD (the gear button's listener).
  void ShowSettingPopup();

 private:
  void PlayBanner(const char* clip);
  void PulseCount();
  void MoveScene();
};
