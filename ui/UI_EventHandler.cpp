#include "ui/UI_EventHandler.h"

void UI_EventHandler::OnPointerClick(const engine::PointerEventData& eventData) {
  if (OnClickHandler.HasSubscribers()) OnClickHandler.Raise(eventData);
  if (OnClickAction.HasSubscribers()) OnClickAction.Raise();
}

void UI_EventHandler::OnDrag(const engine::PointerEventData& eventData) {
  if (OnDragHandler.HasSubscribers()) OnDragHandler.Raise(eventData);
}

void UI_EventHandler::OnPointerDown(const engine::PointerEventData& eventData) {
  if (OnDownHandler.HasSubscribers()) OnDownHandler.Raise(eventData);
}

void UI_EventHandler::OnPointerUp(const engine::PointerEventData& eventData) {
  if (OnUpHandler.HasSubscribers()) OnUpHandler.Raise(eventData);
}
