/*
 * Keeps the stage records in a plain list and finds them by number with a linear search, so the
 * first record wins when a number occurs twice. Authoring replaces records through that same
 * search, and the count check holds a record against what was really placed. Register binds the
 * records' members to the names the engine knows them by.
 */
#include "game/StageDataObject.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/Registry.h"

StageData* StageDataObject::GetStage(int _stageNum) {
  for (StageData& s : stageDatas)
    if (s.stageNum == _stageNum) return &s;
  return nullptr;
}

int StageDataObject::GetLastStgaeNum() const {
  int last = 0;
  for (const StageData& s : stageDatas)
    if (s.stageNum >= last) last = s.stageNum;
  return last;
}

int StageDataObject::CheckedMaxCount(const StageData& stage, int countable) const {
  // Both ends are accepted: with 10 countable objects, 0 and 10 pass unchanged, while 12 or -1 is
  // logged and becomes 10.
  if (stage.maxCount >= 0 && stage.maxCount <= countable) return stage.maxCount;
  // Pointer subtraction gives the list index for the message, so `stage` must be an element of
  // stageDatas and not a copy.
  auto index = &stage - stageDatas.data();
  std::string file = sourcePath().empty() ? name() : std::filesystem::path(sourcePath()).filename().string();
  // Beyond the placed objects the stage could never be cleared; below zero the ratio breaks.
  engine::Log::Error("DATA: {}: stageDatas[{}].maxCount: {} is {}; {} used (the countable objects the stage places)",
                     file, index, stage.maxCount,
                     stage.maxCount < 0 ? std::string("below 0") : fmt::format("more than the {} placed", countable),
                     countable);
  return countable;
}

void StageDataObject::SetStage(int _stageNum, int _maxCount, engine::Vec3 _playerPos, engine::Vec3 _exitPos,
                               std::vector<ObjectData> _objectDatas, std::vector<EnemyData> _enemies) {
  // The record is overwritten where it stands, so its place in the list and its number stay the
  // same.
  if (StageData* s = GetStage(_stageNum)) {
    s->objects = std::move(_objectDatas);
    s->enemies = std::move(_enemies);
    s->maxCount = _maxCount;
    s->playerPos = _playerPos;
    s->exitPos = _exitPos;
    engine::Log::Info("Success <color=green>[change]</color> stage{0} data!!", _stageNum);
    return;
  }
  StageData record(_stageNum, _maxCount, _playerPos, std::move(_objectDatas), std::move(_enemies));
  // The constructor takes no exit position, so it is set separately before the record is moved
  // into the list.
  record.exitPos = _exitPos;
  stageDatas.push_back(std::move(record));
  engine::Log::Info("Success save <color=green>[new]</color> stage{0} data!!", _stageNum);
}

void StageDataObject::Register(engine::Registry& r) {
  r.Record<ObjectData>("ObjectData")
      .Field("name", &ObjectData::name)
      .Field("pos", &ObjectData::pos)
      .Field("ang", &ObjectData::ang)
      .Field("sca", &ObjectData::sca);
  r.Record<EnemyData>("EnemyData")
      .Field("name", &EnemyData::name)
      .Field("pos", &EnemyData::pos)
      .Field("ang", &EnemyData::ang)
      .Field("sca", &EnemyData::sca)
      .Field("animName", &EnemyData::animName);
  r.Record<StageData>("StageData")
      .Field("stageNum", &StageData::stageNum)
      .Field("maxCount", &StageData::maxCount)
      .Field("playerPos", &StageData::playerPos)
      .Field("exitPos", &StageData::exitPos)
      .Field("objects", &StageData::objects)
      .Field("enemies", &StageData::enemies);
  r.Record<StageDataObject>("StageDataObject").Field("stageDatas", &StageDataObject::stageDatas);
}
