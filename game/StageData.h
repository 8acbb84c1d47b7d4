#pragma once
#include <vector>

#include "engine/Math.h"
#include "game/EnemyData.h"
#include "game/ObjectData.h"

/// One stage record: what to place, where the player starts, how many objects count.
struct StageData {
  int stageNum = 0;
  int maxCount = 0;  // countable objects as authored; the game does not recount them
  engine::Vec3 playerPos{0, 0, 0};
  engine::Vec3 exitPos{0, 0, 0};  // recorded by authoring only; the exit finds its own ground
  std::vector<ObjectData> objects;
  std::vector<EnemyData> enemies;

  StageData() = default;
  StageData(int _stageNum, int _maxCount, engine::Vec3 _playerPos, std::vector<ObjectData> _objDatas,
            std::vector<EnemyData> _enemies)
      : stageNum(_stageNum),
        maxCount(_maxCount),
        playerPos(_playerPos),
        objects(std::move(_objDatas)),
        enemies(std::move(_enemies)) {}
};
