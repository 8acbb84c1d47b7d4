#pragma once
#include "engine/Component.h"

namespace engine {

/// Marks where the game is heard from (usually the main camera's object). Without
/// one, the main camera is the listener.
class AudioListener : public Component {};

}  // namespace engine
