#pragma once
#include "engine/Window.h"

namespace engine {

/// Pixels of the current GLX drawable as the X server has it; {0, 0} when the context is not
/// a GLX one. Without a window manager a full-screen switch is never carried out, yet SDL
/// reports the display's size from then on (even after switching back); this is the truth.
PixelSize CurrentGlxSurfaceSize();

}  // namespace engine
