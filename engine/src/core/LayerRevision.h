#pragma once
#include <cstdint>

namespace engine {

/// Bumped whenever any object's layer changes; lets the physics world skip checking every
/// collider's layer each step.
uint64_t ObjectLayerRevision();

}  // namespace engine
