#pragma once
#include <string>
#include <vector>

#include "engine/Routine.h"

struct StageData;

/// Makes the pools the game scene's first build will ask for before it asks, one template a
/// frame while the scene waits under its opaque cover: the build frame then sets out idle
/// copies instead of making every copy on the spot (each one made, put away and set out
/// again). A pool that exists already and a template without the pool marker are left alone;
/// what the build needs beyond the made copies is still made by the build.
class StagePrewarm {
 public:
  struct Need {
    std::string name;
    int copies = 0;
  };

  /// The templates a build of `stage` instantiates (objects, enemies, the opening), each
  /// once in order of first use, with how many copies the build sets out.
  static std::vector<Need> NeedsOf(const StageData& stage);
  /// One pool a frame for the stage GameStart will build, until `buildStarted` (the scene's
  /// own flag: the game manager outlives scene loads) is set.
  static engine::Routine Run(const bool& buildStarted);
};
