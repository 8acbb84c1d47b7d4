#pragma once
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Ref.h"

/// A ceiling piece of a room (named "Top", on the layer "Top"): takes the current theme's top
/// material when it is placed, and fades out while the camera looks at the character through it.
class Top : public engine::Component {
 public:
  /// The piece's own copy of the theme material; the fades act on it alone.
  engine::Ref<engine::Material> mat;
  bool isHide = false;

  void Init();
  /// Fades out (true) or back in (false) over 0.5 s from the alpha reached; only a change acts.
  void SetHide(bool hide);
};
