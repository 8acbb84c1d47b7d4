#pragma once
#include <string>

#include "engine/Math.h"

/// One placed template of a stage: which template, where, turned and scaled how.
struct ObjectData {
  std::string name;
  engine::Vec3 pos{0, 0, 0};
  engine::Vec3 ang{0, 0, 0};  // Euler degrees
  engine::Vec3 sca{1, 1, 1};

  ObjectData() = default;
  ObjectData(std::string _name, engine::Vec3 _position, engine::Vec3 _angle, engine::Vec3 _scale)
      : name(std::move(_name)), pos(_position), ang(_angle), sca(_scale) {}
};
