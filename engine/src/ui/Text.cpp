/*
 * Emits text as one item, preceded by shifted copies for a shadow or outline. All copies come from
 * one template and differ only in place and colour; emission order puts the text itself on top.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::Populate(const UiDrawContext& context, std::vector<UiDrawItem>& out) const {
  Color c = drawColor();
  if (c.a <= 0 || text.empty()) return;
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Text;
  item.text = text;
  item.fontSize = fontSize * context.pixelScale;
  item.alignment = alignment;
  item.bold = bold;
  item.wrap = wrap;
  item.source = Ref<Graphic>(const_cast<Text*>(this));

  auto emit = [&](const Vec2& offset, const Color& color) {
    UiDrawItem copy = item;
    UiRect r = context.rect;
    // The offset is added in local units, so it scales and turns with the text.
    r.x += offset.x;
    r.y += offset.y;
    context.Place(copy, r);
    copy.color = color;
    out.push_back(std::move(copy));
  };
  // The effect goes beneath the text and fades with it.
  Color ec = effectColor;
  // An effect alpha of 0.5 on text faded to 0.4 gives 0.2.
  ec.a *= c.a;
  if (effect == TextEffect::Shadow && ec.a > 0) {
    emit(effectDistance, ec);
  } else if (effect == TextEffect::Outline && ec.a > 0) {
    const Vec2& d = effectDistance;
    for (Vec2 o : {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)}) emit(o, ec);
  }
  emit({0, 0}, c);
}

}  // namespace engine
