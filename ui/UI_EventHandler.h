#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandlers.h"

/// Relays the pointer events the UI event system sends to its object to the callbacks code
/// subscribed. Subscribing removes an identical earlier subscription first.
class UI_EventHandler : public engine::Component,
                        public engine::IPointerClickHandler,
                        public engine::IDragHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
 public:
  engine::Event<> OnClickAction;
  engine::Event<const engine::PointerEventData&> OnClickHandler;
  engine::Event<const engine::PointerEventData&> OnDragHandler;
  engine::Event<const engine::PointerEventData&> OnDownHandler;
  engine::Event<const engine::PointerEventData&> OnUpHandler;

  /// The pointer-data callbacks run before the no-argument ones.
  void OnPointerClick(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
};
