/*
 * Slides two door halves along local x in answer to trigger contacts. Start records the closed
 * positions, the trigger callbacks pass the wanted state to SetDoorState, and OnEnable snaps a
 * reused door shut.
 */
#include "world/AutoDoor.h"

#include "engine/Collider.h"
#include "engine/Tweens.h"

namespace {
void SetLocalX(engine::GameObject* half, float x) {
  engine::Vec3 p = half->transform()->localPosition();
  p.x = x;
  half->transform()->SetLocalPosition(p);
}
}  // namespace

void AutoDoor::Start() {
  l_Origin = l_Door->transform()->localPosition().x;
  r_Origin = r_Door->transform()->localPosition().x;
  _originsRecorded = true;
}

void AutoDoor::OnEnable() {
  // Before Start has run, the origins hold the header's defaults, not the placed positions.
  if (!_originsRecorded) return;
  engine::Tweens::Kill(l_Door->transform());
  engine::Tweens::Kill(r_Door->transform());
  SetLocalX(l_Door.Get(), l_Origin);
  SetLocalX(r_Door.Get(), r_Origin);
}

void AutoDoor::OnTriggerEnter(engine::Collider* other) {
  if (other->gameObject()->CompareTag("Player")) SetDoorState(true);
}

void AutoDoor::OnTriggerExit(engine::Collider* other) {
  if (other->gameObject()->CompareTag("Player")) SetDoorState(false);
}

void AutoDoor::SetDoorState(bool open) {
  // Ends a slide still running, so two tweens never pull the same half in opposite directions.
  engine::Tweens::Kill(l_Door->transform());
  engine::Tweens::LocalMoveX(l_Door->transform(), open ? -kOpenX : l_Origin, kSlideTime);
  engine::Tweens::Kill(r_Door->transform());
  engine::Tweens::LocalMoveX(r_Door->transform(), open ? kOpenX : r_Origin, kSlideTime);
}
