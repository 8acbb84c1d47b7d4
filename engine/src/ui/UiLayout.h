#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

/// One layout pass over every registered root canvas: rectangles, matrices and screen
/// corners written into the RectTransforms, and the graphics in draw order.
class UiLayout {
 public:
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);

  void Run();
  void Raycast(const Vec2& screen, std::vector<UiRaycastHit>& hits, const Canvas* onlyCanvas) const;
  void BuildDrawList(std::vector<UiDrawItem>& out) const;

  /// The rectangle of `rt` computed from its parents now, without a pass.
  static UiRect ComputeRect(const RectTransform& rt);

 private:
  struct Group {
    int rank = 0;  // world canvases below screen canvases
    int sortingOrder = 0;
    int sequence = 0;
    Ref<Canvas> root;
    bool hasViewProj = false;
    Mat4 viewProj{1.0f};
  };
  struct Drawable {
    Ref<Graphic> graphic;
    Ref<RectTransform> rect;
    int group = 0;
    bool raycastable = false;
  };
  struct Frame {
    Mat4 matrix{1.0f};
    UiRect rect;
    int group = 0;
    bool raycastable = false;
  };
  /// `root` is the canvas being laid out when `object` is its object, else null.
  void Visit(GameObject* object, const Frame& parent, Canvas* root);
  int NewGroup(Canvas* root, int sortingOrder, const Group& like);
  void Project(RectTransform& rt, const Group& group);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Group> groups_;
  std::vector<Drawable> drawables_;
  // Scratch of each pass, kept so that a steady frame allocates nothing.
  std::vector<int> groupRank_;
  std::vector<int> groupOrder_;
  std::vector<int> rankStart_;
  std::vector<Drawable> sorted_;
  Vec2 screen_{0, 0};
  uint64_t pass_ = 0;
};

}  // namespace engine
