#pragma once
#include "ui/UI_Base.h"

/// A UI opened over the scene UI; each new popup takes the next sorting order.
class UI_Popup : public UI_Base {
 public:
  void Init() override;
  /// Closes this popup when it is the top one.
  virtual void ClosePopupUI();
};

/// A popup without elements, for trying the popup stack.
class UI_PopupDemo : public UI_Popup {
 public:
  void Binding() override {}
};
