/*
 * Carries stage events to a slider: stageSequenceEvent empties and shows the bar, brokenEvent sets
 * its value, and each Update moves it to the player.
 */
#include "player/WorldStressSlider.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "framework/Managers.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"

void WorldStressSlider::Start() {
  GameManager& game = Managers::Game();
  game.stageSequenceEvent.Add(this, &WorldStressSlider::ShowStreeSlider);
  game.brokenEvent.Add(this, &WorldStressSlider::UpdateSliderValue);
}

void WorldStressSlider::Update() {
  // Without a player the bar stays where it is. offest is added in world axes, so it does not turn
  // with the character.
  if (PlayerController* p = player.Get()) transform()->SetPosition(p->transform()->position() + offest);
}

void WorldStressSlider::ShowStreeSlider() {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->worldCamera = Managers::Game().mainCamera();
  stressSlider->SetValue(0);
  engine::Tweens::ScaleY(stressSlider->transform(), 1, 1);
}

void WorldStressSlider::SetPlayer(PlayerController* _player) { player = _player; }

void WorldStressSlider::UpdateSliderValue(float _value) { stressSlider->SetValue(_value); }
