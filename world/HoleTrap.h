#pragma once
#include "world/Trap.h"

/// A hole in the floor: a trap of its own kind, with the trap's behaviour.
class HoleTrap : public Trap {};
