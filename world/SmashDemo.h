#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/Define.h"

class BrokenObject;

/// A scene script that shows smashing without the character: it builds a themed room with a
/// row of breakables and sweeps a kinematic weapon through the row, again and again; after
/// each sweep the pieces lie for a while, then everything is put back together and the room
/// takes the next theme. Run it with `smashroom --scene SmashDemo`.
class SmashDemo : public engine::Component {
 public:
  /// Breakable templates, nearest to the camera first.
  std::vector<std::string> props;
  float spacing = 1.5f;  // metres between the props of the row
  float sweepSpeed = 5;  // metres per second
  float weaponHeight = 0.4f;
  /// Hit points each prop gets, so that one sweep breaks the whole row.
  int hitPoints = 1;
  float restSeconds = 3;  // how long the pieces lie before the room is restored

  void Start() override;

 private:
  engine::Routine Run();
  void BuildRoom();
  void Arm(Define::MapColor theme);
  /// Where the i-th prop of the row stands.
  engine::Vec3 Spot(std::size_t i) const;

  std::vector<engine::Ref<BrokenObject>> _row;
  std::vector<engine::Ref<engine::GameObject>> _room;
  engine::Ref<engine::GameObject> _weapon;
};
