/*
 * Lays out the registered root canvases and keeps the resulting list of graphics for drawing and
 * hit testing. Run walks each active root with Visit, which hands a Frame down the tree, writes
 * results into the RectTransforms and collects enabled graphics; Run then sorts these by group.
 * BuildDrawList reads the list forwards, so later items cover earlier ones, and Raycast reads it
 * backwards to meet the topmost first. Both use the state of the last Run.
 */
#include "ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/Camera.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool HasCanvasAbove(const GameObject* object) {
  for (GameObject* p = object->parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

// Puts the local origin at the pivot: size 100 by 40 with pivot (0.5, 0) spans -50 to 50 and 0 to
// 40.
UiRect CenteredRect(const Vec2& size, const Vec2& pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

// The size in UI units, not pixels: 1920 pixels at factor 2 are 960 units.
Vec2 ScreenCanvasSize(const Canvas& canvas) {
  float sf = canvas.scaleFactor();
  return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / sf;
}

// Scaling the rotation's columns equals translation * rotation * scale, so scale acts first.
Mat4 LocalMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

// Twice the signed area of the quad; zero for a collapsed rectangle.
float QuadArea2(const std::array<Vec2, 4>& q) {
  float a = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2& p = q[i];
    const Vec2& n = q[(i + 1) % 4];
    a += p.x * n.y - n.x * p.y;
  }
  return a;
}

// A point is inside if no two edges see it on opposite sides. That accepts either winding, as with
// a mirrored rectangle, and points on an edge. If all corners coincide every point passes, so
// Raycast tests the area first.
bool InsideQuad(const std::array<Vec2, 4>& q, const Vec2& p) {
  bool neg = false, pos = false;
  for (int i = 0; i < 4; ++i) {
    Vec2 e = q[(i + 1) % 4] - q[i];
    Vec2 d = p - q[i];
    float c = e.x * d.y - e.y * d.x;
    if (c < 0) neg = true;
    if (c > 0) pos = true;
  }
  return !(neg && pos);
}

}  // namespace

void UiLayout::Register(Canvas* canvas) {
  Ref<Canvas> ref(canvas);
  // A canvas listed twice would be laid out and drawn twice.
  if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end()) canvases_.push_back(ref);
}

void UiLayout::Unregister(Canvas* canvas) {
  Ref<Canvas> ref(canvas);
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), ref), canvases_.end());
}

UiRect UiLayout::ComputeRect(const RectTransform& rt) {
  const GameObject* o = rt.gameObject();
  if (Canvas* c = o->GetComponent<Canvas>(); c && !HasCanvasAbove(o)) {
    // A root overlay canvas fills the screen, whatever its own size and pivot say.
    if (c->renderMode == RenderMode::ScreenSpaceOverlay) return CenteredRect(ScreenCanvasSize(*c), {0.5f, 0.5f});
    return CenteredRect(rt.sizeDelta(), rt.pivot());
  }
  // A plain object between two rectangles passes its parent's rectangle on.
  UiRect parent;
  for (GameObject* p = o->parent(); p; p = p->parent())
    if (RectTransform* prt = RectTransform::Of(p)) {
      // Recurses up to the root from the current fields, so changes made since the last pass
      // count. Only the parent's size matters, as the result is relative to this object's own
      // pivot.
      parent = ComputeRect(*prt);
      break;
    }
  // A 400 wide parent, anchors 0.25 and 0.75 and a sizeDelta of 20 give 400 * 0.5 + 20 = 220.
  Vec2 size = parent.size() * (rt.anchorMax() - rt.anchorMin()) + rt.sizeDelta();
  return CenteredRect(size, rt.pivot());
}

int UiLayout::NewGroup(Canvas* root, int sortingOrder, const Group& like) {
  // Copied before push_back, since `like` may be an element of groups_ and growing the vector
  // would leave the reference dangling. The copy passes rank and view projection on to a nested
  // canvas.
  Group g = like;
  g.root = Ref<Canvas>(root);
  g.sortingOrder = sortingOrder;
  g.sequence = static_cast<int>(groups_.size());
  groups_.push_back(g);
  return static_cast<int>(groups_.size()) - 1;
}

void UiLayout::Run() {
  ++pass_;
  groups_.clear();
  drawables_.clear();
  screen_ = Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));

  // Canvases are visited in the order they were enabled; dead ones go.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& c) { return !c; }),
                  canvases_.end());
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i].Get();
    // Nested canvases are reached from their root, so starting from them here would lay them out
    // again.
    if (!canvas || !canvas->isActiveAndEnabled() || HasCanvasAbove(canvas->gameObject())) continue;
    Group g;
    g.rank = canvas->renderMode == RenderMode::WorldSpace ? 0 : 1;
    if (g.rank == 0) {
      // Without a camera hasViewProj stays false, and Project marks the canvas's rectangles as off
      // screen.
      if (Camera* cam = canvas->eventCamera()) {
        g.hasViewProj = true;
        g.viewProj = cam->projectionMatrix(screen_.x / screen_.y) * cam->viewMatrix();
      }
    }
    Frame root;
    root.group = NewGroup(canvas, canvas->sortingOrder, g);
    Visit(canvas->gameObject(), root, canvas);
  }

  // Groups by rank, then sorting order, then creation (a total order: no stable sort needed).
  groupOrder_.resize(groups_.size());
  // Indices are sorted, not the groups, because drawables refer to groups by index.
  for (std::size_t i = 0; i < groupOrder_.size(); ++i) groupOrder_[i] = static_cast<int>(i);
  std::sort(groupOrder_.begin(), groupOrder_.end(), [&](int a, int b) {
    const Group& x = groups_[a];
    const Group& y = groups_[b];
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
    return x.sequence < y.sequence;
  });
  // The inverse of groupOrder_, from group to place: order {2, 0, 1} gives ranks {1, 2, 0}.
  groupRank_.assign(groups_.size(), 0);
  for (std::size_t i = 0; i < groupOrder_.size(); ++i) groupRank_[groupOrder_[i]] = static_cast<int>(i);
  // Drawables by their group's rank, keeping the hierarchy order within a group (later
  // siblings on top): a counting sort, stable and without the buffer a stable sort takes.
  rankStart_.assign(groups_.size() + 1, 0);
  // Counting one slot ahead makes the running sum yield each rank's first position: counts 2, 0, 3
  // become {0, 2, 2, 5}.
  for (const Drawable& d : drawables_) ++rankStart_[groupRank_[d.group] + 1];
  for (std::size_t i = 1; i < rankStart_.size(); ++i) rankStart_[i] += rankStart_[i - 1];
  sorted_.resize(drawables_.size());
  // The increment moves to the rank's next free slot, which keeps equal ranks in visiting order.
  for (Drawable& d : drawables_) sorted_[rankStart_[groupRank_[d.group]]++] = std::move(d);
  drawables_.swap(sorted_);
}

void UiLayout::Visit(GameObject* object, const Frame& parent, Canvas* root) {
  if (!object->activeInHierarchy()) return;
  RectTransform* rt = nullptr;
  for (const auto& c : object->components())
    if (typeid(*c) == typeid(RectTransform)) {
      rt = static_cast<RectTransform*>(c.get());
      break;
    }
  Graphic* graphic = rt ? rt->graphic_.Get() : nullptr;
  Canvas* canvas = root ? root : rt ? rt->canvas_.Get() : nullptr;
  GraphicRaycaster* raycaster = rt ? rt->raycaster_.Get() : nullptr;

  Frame f = parent;
  if (canvas && !root) {
    // A disabled nested canvas hides everything below it.
    if (!canvas->enabled()) return;
    // A canvas with its own sorting gets a group of its own but keeps the root, so raycasts
    // limited to that root still include it.
    if (canvas->overrideSorting) f.group = NewGroup(groups_[parent.group].root.Get(), canvas->sortingOrder,
                                                     groups_[parent.group]);
  }
  // The raycaster counts only with an enabled canvas on the same object. Children copy the flag
  // with the frame, and nothing below clears it.
  if (raycaster && raycaster->enabled() && canvas && canvas->enabled()) f.raycastable = true;

  Transform* tr = object->transform();
  // This reference must not be used after the recursion below, where NewGroup may move groups_.
  const Group& group = groups_[f.group];
  if (root) {
    if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) {
      float sf = canvas->scaleFactor();
      f.rect = CenteredRect(screen_ / sf, {0.5f, 0.5f});
      // Local units to pixels about the screen centre: at factor 2 on 1920 by 1080, local (10, 0)
      // lands on (980, 540).
      f.matrix = LocalMatrix(Vec3(screen_ * 0.5f, 0.0f), QuatIdentity(), Vec3(sf));
      // Keep the Transform telling the truth for code that reads UI positions.
      Vec3 centre(screen_ * 0.5f, 0.0f);
      if (tr->position() != centre) tr->SetPosition(centre);
      if (tr->localScale() != Vec3(sf)) tr->SetLocalScale(Vec3(sf));
    } else {
      f.rect = rt ? CenteredRect(rt->sizeDelta(), rt->pivot()) : UiRect{};
      f.matrix = tr->localToWorldMatrix();
    }
  } else {
    Vec3 lp = tr->localPosition();
    Vec3 local = lp;
    if (rt) {
      const UiRect& p = parent.rect;
      Vec2 span = rt->anchorMax_ - rt->anchorMin_;
      Vec2 size = p.size() * span + rt->sizeDelta_;
      // The parent point from which anchoredPosition_ is measured. For a parent from -200 to 200,
      // anchors 0.25 and 0.75 and pivot 0.5, it is -200 + 400 * 0.5 = 0.
      Vec2 reference = p.min() + p.size() * (rt->anchorMin_ + span * rt->pivot_);
      // Someone moved the Transform since the last pass: that move is the new anchored position.
      if (rt->written_ && (lp.x != rt->writtenLocal_.x || lp.y != rt->writtenLocal_.y))
        rt->anchoredPosition_ = Vec2(lp) - rt->anchorReference_;
      Vec2 want = reference + rt->anchoredPosition_;
      // Replaced only now, because the move above had to be measured against the previous pass's
      // reference.
      rt->anchorReference_ = reference;
      rt->writtenLocal_ = want;
      rt->written_ = true;
      local = Vec3(want, lp.z);
      if (want.x != lp.x || want.y != lp.y) tr->SetLocalPosition(local);
      f.rect = CenteredRect(size, rt->pivot_);
    } else {
      // Without a RectTransform the parent's rectangle is kept, shifted to be relative to this
      // object's origin.
      f.rect = parent.rect;
      f.rect.x -= lp.x;
      f.rect.y -= lp.y;
    }
    f.matrix = parent.matrix * LocalMatrix(local, tr->localRotation(), tr->localScale());
  }

  if (rt) {
    rt->layoutMatrix_ = f.matrix;
    rt->layoutRect_ = f.rect;
    rt->layoutCanvas_ = group.root;
    rt->layoutPass_ = pass_;
    Project(*rt, group);
  }
  // Recorded before the children are visited, so within a group they draw over their parent.
  if (graphic && graphic->enabled() && rt) drawables_.push_back({Ref<Graphic>(graphic), Ref<RectTransform>(rt), f.group, f.raycastable});

  const auto& children = tr->children();
  for (std::size_t i = 0; i < children.size(); ++i) Visit(children[i]->gameObject(), f, nullptr);
}

void UiLayout::Project(RectTransform& rt, const Group& group) {
  const UiRect& r = rt.layoutRect_;
  const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  rt.onScreen_ = true;
  // Screen canvases have pixels as their matrix output, so no projection follows.
  if (group.rank == 1) {
    const Mat4& m = rt.layoutMatrix_;
    for (int i = 0; i < 4; ++i) rt.screenCorners_[i] = Vec2(m * Vec4(local[i], 0.0f, 1.0f));
    // A NaN from a division by zero in game code would otherwise hit every point.
    for (const Vec2& c : rt.screenCorners_)
      if (!std::isfinite(c.x) || !std::isfinite(c.y)) rt.onScreen_ = false;
    return;
  }
  if (!group.hasViewProj) {
    rt.onScreen_ = false;
    return;
  }
  Mat4 mvp = group.viewProj * rt.layoutMatrix_;
  for (int i = 0; i < 4; ++i) {
    Vec4 clip = mvp * Vec4(local[i], 0.0f, 1.0f);
    // A corner level with or behind the camera has no usable projection, so the whole rectangle
    // counts as off screen.
    if (clip.w <= 1e-6f) {
      rt.onScreen_ = false;
      return;
    }
    Vec2 ndc = Vec2(clip) / clip.w;
    rt.screenCorners_[i] = (ndc + 1.0f) * 0.5f * screen_;
    if (!std::isfinite(rt.screenCorners_[i].x) || !std::isfinite(rt.screenCorners_[i].y)) rt.onScreen_ = false;
  }
}

void UiLayout::Raycast(const Vec2& screen, std::vector<UiRaycastHit>& hits, const Canvas* onlyCanvas) const {
  // Hits are appended, topmost first; the vector is not cleared.
  for (auto it = drawables_.rbegin(); it != drawables_.rend(); ++it) {
    if (!it->raycastable) continue;
    const Group& group = groups_[it->group];
    if (onlyCanvas && group.root.Get() != onlyCanvas) continue;
    Graphic* g = it->graphic.Get();
    RectTransform* rt = it->rect.Get();
    // Checked again because a graphic may have been destroyed or disabled since the pass.
    if (!g || !rt || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (rt->layoutPass_ != pass_ || !rt->onScreen_) continue;
    if (std::abs(QuadArea2(rt->screenCorners_)) < 1e-6f || !InsideQuad(rt->screenCorners_, screen)) continue;
    hits.push_back({it->graphic, Ref<GameObject>(g->gameObject()), group.sortingOrder});
  }
}

void UiLayout::BuildDrawList(std::vector<UiDrawItem>& out) const {
  for (const Drawable& d : drawables_) {
    Graphic* g = d.graphic.Get();
    RectTransform* rt = d.rect.Get();
    if (!g || !rt || !g->isActiveAndEnabled() || rt->layoutPass_ != pass_ || !rt->onScreen_) continue;
    // A collapsed quad covers no area, so Populate is not called for it.
    if (std::abs(QuadArea2(rt->screenCorners_)) < 1e-6f) continue;
    const Group& group = groups_[d.group];
    UiDrawContext ctx;
    ctx.perspective = group.rank == 0;
    // Perspective output still needs the divide by w, which ToScreen does when the flag is set.
    ctx.toScreen = ctx.perspective ? group.viewProj * rt->layoutMatrix_ : rt->layoutMatrix_;
    ctx.screenSize = screen_;
    ctx.rect = rt->layoutRect_;
    // Pixels covered by one vertical local unit at the pivot. At a canvas factor of 2 with no
    // other scaling it is 2, so a font size of 14 becomes 28.
    ctx.pixelScale = glm::length(ctx.ToScreen({0, 1}) - ctx.ToScreen({0, 0}));
    ctx.sortingOrder = group.sortingOrder;
    Guarded(g, "Populate", [&] { g->Populate(ctx, out); });
  }
}

}  // namespace engine
