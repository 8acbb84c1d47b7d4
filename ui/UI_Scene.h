#pragma once
#include "ui/UI_Base.h"

/// The one UI of a scene; it draws beneath every popup, at sorting order 0.
class UI_Scene : public UI_Base {
 public:
  void Init() override;
  void Binding() override {}
};
