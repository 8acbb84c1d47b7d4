#pragma once
#include <string>

#include "engine/Math.h"

/// One placed enemy: like ObjectData, plus the animator state it starts in.
struct EnemyData {
  std::string name;
  engine::Vec3 pos{0, 0, 0};
  engine::Vec3 ang{0, 0, 0};
  engine::Vec3 sca{1, 1, 1};
  std::string animName;

  EnemyData() = default;
  EnemyData(std::string _name, engine::Vec3 _position, engine::Vec3 _angle, engine::Vec3 _scale, std::string _animName)
      : name(std::move(_name)), pos(_position), ang(_angle), sca(_scale), animName(std::move(_animName)) {}
};
