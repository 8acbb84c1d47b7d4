// Data names of the enemy's type.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "world/Enemy.h"

namespace smashroom {

void RegisterEnemyTypes(engine::Registry& r) {
  // Play(state, time) becomes an operation for animation data once operations take arguments.
  r.Component<Enemy>("Enemy")
      .Field("anim", &Enemy::anim)
      .Field("rigid", &Enemy::rigid)
      .Field("coll", &Enemy::coll)
      .Field("startAnim", &Enemy::startAnim);
}

}  // namespace smashroom
