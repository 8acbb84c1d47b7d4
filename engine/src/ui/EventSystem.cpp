/*
 * Turns the state of one pointer, sampled per Process call, into press, drag, release and click
 * callbacks on UI components. Press raycasts and fixes a receiver for each handler kind; Move and
 * Release then work with those receivers wherever the pointer goes. The targets, data_ and
 * pressActive_ carry the press from one call to the next. Reset, also run on disable, drops the
 * press without sending anything.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

/// Nearest enabled component at or above `object` implementing handler kind H.
template <class H>
Component* FindHandler(GameObject* object) {
  // Climbing from the hit object lets a label inside a button pass the press on to the button. On
  // one object, the first matching component wins.
  for (GameObject* o = object; o; o = o->parent())
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return c.get();
  return nullptr;
}

template <class H>
void Send(const Ref<Component>& target, const char* name, void (H::*method)(const PointerEventData&),
          const PointerEventData& data) {
  Component* c = target.Get();
  // Targets were picked at press time, so one that has since gone or been disabled is skipped.
  if (!c || !c->isActiveAndEnabled()) return;
  H* handler = dynamic_cast<H*>(c);
  if (!handler) return;
  Guarded(c, name, [&] { (handler->*method)(data); });
}

}  // namespace

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  UiSystem* ui = e ? e->FindSystem<UiSystem>() : nullptr;
  return ui ? ui->eventSystem() : nullptr;
}

bool EventSystem::isPointerOverUI() const {
  Engine* e = Engine::Current();
  UiSystem* ui = e ? e->FindSystem<UiSystem>() : nullptr;
  return ui && ui->RaycastTop(e->input().pointerPosition()).object;
}

void EventSystem::OnEnable() { UiSystem::Get().Register(this); }

void EventSystem::OnDisable() {
  Reset();
  if (Engine* e = Engine::Current())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->Unregister(this);
}

void EventSystem::Reset() {
  pressActive_ = false;
  data_.dragging = false;
  downTarget_ = upTarget_ = clickTarget_ = beginDragTarget_ = dragTarget_ = endDragTarget_ = nullptr;
}

void EventSystem::Process(UiSystem& ui, const Input& input) {
  Vec2 pos = input.pointerPosition();
  bool down = input.GetPointerDown(), up = input.GetPointerUp(), held = input.GetPointer();
  // The old press is finished before a new one starts, because Press overwrites data_ and all the
  // targets.
  if (pressActive_) {
    // Down and up in one frame with a press already held: it was released, then pressed
    // again elsewhere; the jump between the two is no drag.
    if (!(down && up)) Move(pos);
    // Testing held as well ends a press whose up event never arrived.
    if (up || !held) Release(ui, pos);
  }
  if (down) {
    Press(ui, pos);
    // A tap that starts and ends within one frame. If the pointer is still held, the up belonged
    // to the earlier press and the new one stays active.
    if (up && !held) Release(ui, pos);
  }
  lastPosition_ = pos;
}

void EventSystem::Press(UiSystem& ui, const Vec2& position) {
  data_ = {};
  data_.position = data_.pressPosition = position;
  UiRaycastHit hit = ui.RaycastTop(position);
  GameObject* object = hit.object.Get();
  // A press on empty space is active too; its null targets make Move and Release send nothing.
  pressActive_ = true;
  pressTaken_ = object != nullptr;
  data_.pressRaycast = data_.currentRaycast = hit.object;
  data_.eligibleForClick = pressTaken_;
  if (!object) {
    downTarget_ = upTarget_ = clickTarget_ = beginDragTarget_ = dragTarget_ = endDragTarget_ = nullptr;
    return;
  }
  // Every kind's receiver is fixed now, before any handler can change the tree.
  downTarget_ = FindHandler<IPointerDownHandler>(object);
  upTarget_ = FindHandler<IPointerUpHandler>(object);
  clickTarget_ = FindHandler<IPointerClickHandler>(object);
  beginDragTarget_ = FindHandler<IBeginDragHandler>(object);
  dragTarget_ = FindHandler<IDragHandler>(object);
  endDragTarget_ = FindHandler<IEndDragHandler>(object);
  Send(downTarget_, "OnPointerDown", &IPointerDownHandler::OnPointerDown, data_);
}

void EventSystem::Move(const Vec2& position) {
  // The delta is measured from the previous Process call, not from the press.
  data_.delta = position - lastPosition_;
  data_.position = position;
  if (data_.delta == Vec2(0, 0)) return;
  if (!data_.dragging && (dragTarget_ || beginDragTarget_ || endDragTarget_)) {
    Vec2 d = position - data_.pressPosition;
    // Distance is taken from the press point, so slow movement adds up over frames. With a
    // threshold of 10, an offset of (6, 8) gives 100 against 100 and starts the drag.
    if (d.x * d.x + d.y * d.y < dragThreshold * dragThreshold) return;
    data_.dragging = true;
    // A drag taken by something else than the click handler (a scrolling list under a
    // button) is not a click.
    if (dragTarget_ && dragTarget_.id() != clickTarget_.id()) data_.eligibleForClick = false;
    Send(beginDragTarget_, "OnBeginDrag", &IBeginDragHandler::OnBeginDrag, data_);
  }
  if (data_.dragging) Send(dragTarget_, "OnDrag", &IDragHandler::OnDrag, data_);
}

void EventSystem::Release(UiSystem& ui, const Vec2& position) {
  data_.position = position;
  UiRaycastHit hit = ui.RaycastTop(position);
  data_.currentRaycast = hit.object;
  Component* clickUnder = hit.object ? FindHandler<IPointerClickHandler>(hit.object.Get()) : nullptr;
  // The handlers are compared, not the hit objects, so pressing on a button's label and releasing
  // on its background still clicks.
  bool click = data_.eligibleForClick && clickUnder && clickTarget_ && clickUnder->id() == clickTarget_.id();
  bool dragging = data_.dragging;
  // Targets are copied and the fields cleared before anything is sent, so a handler that resets
  // this system cannot cancel the remaining callbacks.
  Ref<Component> up = upTarget_, clicked = clickTarget_, endDrag = endDragTarget_;
  pressActive_ = false;
  downTarget_ = upTarget_ = clickTarget_ = beginDragTarget_ = dragTarget_ = endDragTarget_ = nullptr;

  Send(up, "OnPointerUp", &IPointerUpHandler::OnPointerUp, data_);
  if (click) Send(clicked, "OnPointerClick", &IPointerClickHandler::OnPointerClick, data_);
  if (dragging) Send(endDrag, "OnEndDrag", &IEndDragHandler::OnEndDrag, data_);
  // Cleared after the callbacks, so OnPointerUp and OnPointerClick can still see that the press
  // was a drag.
  data_.dragging = false;
}

}  // namespace engine
