#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class RectTransform;

/// Base of everything a canvas draws. The pointer hits a graphic inside its rectangle
/// when raycastTarget is set, whatever its alpha (a transparent panel still blocks).
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  /// Multiplied into the colour when drawn (a button's state colours); fades to the
  /// target over `duration` seconds of game time.
  void CrossFadeTint(const Color& target, float duration);
  Color tint() const;
  /// color x tint as drawn now.
  Color drawColor() const;

  /// Appends what this graphic draws for its laid-out rectangle.
  virtual void Populate(const UiDrawContext& context, std::vector<UiDrawItem>& out) const = 0;

  /// Give the object a RectTransform when it has none and make the graphic known to it,
  /// which is how the layout pass finds it; overrides must call them.
  void Awake() override;
  void OnEnable() override;

 protected:
  Graphic() = default;

 private:
  Color tintFrom_ = Color::White();
  Color tintTo_ = Color::White();
  double tintStart_ = 0;
  float tintDuration_ = 0;
};

}  // namespace engine
