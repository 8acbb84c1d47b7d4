// Data names of the enemy's type.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "world/Enemy.h"

namespace smashroom {

void RegisterEnemyTypes(engine::Registry& r) {
  // Play lets animation data switch the figure's state: [{"text": "Dance"}, {"number": 0.2}].
  r.Component<Enemy>("Enemy")
      .Field("anim", &Enemy::anim)
      .Field("rigid", &Enemy::rigid)
      .Field("coll", &Enemy::coll)
      .Field("startAnim", &Enemy::startAnim)
      .Operation("Play", &Enemy::Play);
}

}  // namespace smashroom
