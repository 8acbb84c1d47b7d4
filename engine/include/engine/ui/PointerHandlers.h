#pragma once
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;

/// The event system's record of the pointer during one press; handlers get it as is.
struct PointerEventData {
  Vec2 position{0, 0};       // now, screen pixels, origin bottom-left
  Vec2 delta{0, 0};          // movement since the last frame
  Vec2 pressPosition{0, 0};  // where the press began
  Ref<GameObject> pressRaycast;    // topmost raycast target under the press
  Ref<GameObject> currentRaycast;  // topmost raycast target under the pointer at the last hit test
  bool dragging = false;
  bool eligibleForClick = false;
};

// Implemented by components to receive pointer events; the event system sends each kind
// to the nearest enabled handler of that kind at or above the pressed element.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
