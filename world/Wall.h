#pragma once
#include "engine/Component.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"

/// A wall piece of a room: takes the current theme's wall material when it is placed.
class Wall : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> render;
  void Init();
};
