/*
 * Emits one quad for an image, trimming rectangle and texture coordinates together so that a
 * partial fill reveals the sprite instead of squashing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::Populate(const UiDrawContext& context, std::vector<UiDrawItem>& out) const {
  Color c = drawColor();
  if (c.a <= 0) return;
  UiRect r = context.rect;
  Vec4 uv{0, 0, 1, 1};
  if (type == ImageType::Filled) {
    // NaN would pass through clamp, so it is turned into an empty fill first.
    float f = std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    bool fromEnd = fillOrigin == FillOrigin::End;
    if (fillMethod == FillMethod::Horizontal) {
      float w = r.width * f;
      // Width 200 filled to 0.25 from the end: w is 50, x moves by 150 and uv.x starts at 0.75.
      if (fromEnd) r.x += r.width - w, uv.x = 1 - f;
      else uv.z = f;
      r.width = w;
    } else {
      float h = r.height * f;
      if (fromEnd) r.y += r.height - h, uv.y = 1 - f;
      else uv.w = f;
      r.height = h;
    }
  }
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Quad;
  context.Place(item, r);
  item.color = c;
  item.texture = sprite;
  item.uv = uv;
  // The limit uses the trimmed size; abs keeps it from going negative, which clamp does not allow.
  float radius = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(std::abs(r.width), std::abs(r.height)));
  item.cornerRadius = radius * context.pixelScale;
  item.source = Ref<Graphic>(const_cast<Image*>(this));
  out.push_back(std::move(item));
}

}  // namespace engine
