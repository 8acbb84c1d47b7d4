#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextEffect { None, Shadow, Outline };

/// A line or paragraph of text laid out in its rectangle. The shadow or outline is drawn
/// beneath the text in effectColor, its alpha scaled by the text's, so fades carry it.
class Text : public Graphic {
 public:
  Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }

  std::string text;
  /// In canvas units; a scale on the object or its parents scales it too.
  float fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  /// Break lines at the rectangle's width.
  bool wrap = true;
  TextEffect effect = TextEffect::None;
  Color effectColor{0, 0, 0, 0.5f};
  /// Canvas units; the shadow's offset, or the outline's thickness on each axis.
  Vec2 effectDistance{1, -1};

  void Populate(const UiDrawContext& context, std::vector<UiDrawItem>& out) const override;
};

}  // namespace engine
