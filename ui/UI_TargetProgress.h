#pragma once
#include "engine/Math.h"
#include "framework/Define.h"
#include "ui/UI_Base.h"

/// The stage progress bar inside the HUD: fills with the broken ratio, labels its ends with
/// the current and next stage numbers in their theme colours and marks the clear point.
class UI_TargetProgress : public UI_Base {
 public:
  enum Images { StartPoint, SlideHandle, SlideFill, StageClearPoint };
  enum Texts { CurrentStage, NextStage, Max };
  enum Sliders { TargetSlider };

  /// The clear marker's colour before the mark is passed, as the template authors it.
  engine::Color darkColor{0, 0, 0, 0};
  engine::Color currentStageColor{0, 0, 0, 0};
  engine::Color nextStageColor{0, 0, 0, 0};
  int maxValue = 1;
  bool isStageClear = false;

  void Start() override;
  void Binding() override;
  /// Resets the bar for the stage just built.
  void Init() override;
  /// `value` = broken objects / countable objects.
  void SetProgressValue(float value);

  static const char* GetHexColor(Define::MapColor color);
  /// The marker's share of the bar: clear count / countable objects, 0 without any.
  static float ClearMark(int stageClearCount, int maxValue);

 private:
  void PlaceClearMark(float share);
};
