#pragma once
#include <vector>

#include "engine/DataAsset.h"
#include "game/StageData.h"

namespace engine {
class Registry;
}

/// The stage-data asset ("StageDatasObject"): every stage record, in the order added.
class StageDataObject : public engine::DataAsset {
 public:
  std::vector<StageData> stageDatas;

  /// First record in list order with that number, or null. The pointer is valid until
  /// the list changes.
  StageData* GetStage(int _stageNum);
  /// Largest stage number, searching from 0 (an empty list gives 0).
  int GetLastStgaeNum() const;
  /// The record's maxCount when it lies in 0..countable (the countable objects the build
  /// placed), else `countable`, with one line naming the file and the field.
  int CheckedMaxCount(const StageData& stage, int countable) const;
  /// Authoring: replaces the first record with that number in place, or appends one.
  void SetStage(int _stageNum, int _maxCount, engine::Vec3 _playerPos, engine::Vec3 _exitPos,
                std::vector<ObjectData> _objectDatas, std::vector<EnemyData> _enemies);

  static void Register(engine::Registry& registry);
};
