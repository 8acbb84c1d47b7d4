/*
 * Passes each pointer event on to its own subscriber list, skipping lists without subscribers.
 */
#include "ui/UI_EventHandler.h"

void UI_EventHandler::OnPointerClick(const engine::PointerEventData& eventData) {
  if (OnClickHandler.hasSubscribers()) OnClickHandler.Raise(eventData);
  // Checked only after the first list has run, so a no-argument callback subscribed by a
  // pointer-data callback still gets this click.
  if (OnClickAction.hasSubscribers()) OnClickAction.Raise();
}

void UI_EventHandler::OnDrag(const engine::PointerEventData& eventData) {
  if (OnDragHandler.hasSubscribers()) OnDragHandler.Raise(eventData);
}

void UI_EventHandler::OnPointerDown(const engine::PointerEventData& eventData) {
  if (OnDownHandler.hasSubscribers()) OnDownHandler.Raise(eventData);
}

void UI_EventHandler::OnPointerUp(const engine::PointerEventData& eventData) {
  if (OnUpHandler.hasSubscribers()) OnUpHandler.Raise(eventData);
}
