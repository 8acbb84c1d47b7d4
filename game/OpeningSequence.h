#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class Enemy;

/// The short scene every stage opens with: an enemy yells, the character answers in its
/// balloon, then the stage starts. Its clip calls ShowPlayerBalloon and OpeningEnd; its
/// breakables and its enemy stay in the stage and count like placed ones.
class OpeningSequence : public engine::Component {
 public:
  /// The first direct child carrying an Enemy; empty when there is none.
  engine::Ref<Enemy> enemy;
  /// Countable objects it holds, added to the stage's count.
  int targetCount = 1;

  void Awake() override;

  /// Readies the breakables and puts the enemy back where it stood.
  void Init();
  void OpeningPlay();
  void ShowPlayerBalloon();
  void OpeningEnd();
  /// Restores the breakables before the opening goes back to its pool.
  void SetOriginal();
};
