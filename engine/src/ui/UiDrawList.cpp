/*
 * Projects a local rectangle to the screen and stores its corners and bounds in a draw item.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

Vec2 UiDrawContext::ToScreen(const Vec2& local) const {
  Vec4 p = toScreen * Vec4(local, 0.0f, 1.0f);
  if (!perspective) return Vec2(p);
  Vec2 ndc = Vec2(p) / p.w;
  // Maps -1..1 to 0..screenSize: 0.5 on an 800 wide screen is 1.5 * 0.5 * 800 = 600.
  return (ndc + 1.0f) * 0.5f * screenSize;
}

void UiDrawContext::Place(UiDrawItem& item, const UiRect& local) const {
  // Corners run round the outline, in the same order as UiLayout::Project.
  item.corners = {ToScreen({local.x, local.y}), ToScreen({local.x, local.y + local.height}),
                  ToScreen({local.x + local.width, local.y + local.height}), ToScreen({local.x + local.width, local.y})};
  Vec2 lo = item.corners[0], hi = item.corners[0];
  for (const Vec2& c : item.corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  item.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  item.sortingOrder = sortingOrder;
}

}  // namespace engine
