#pragma once
#include "engine/Component.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"

/// A floor piece of a room: takes the current theme's floor material when it is placed.
class Floor : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> render;
  void Init();
};
