#pragma once

namespace engine {

/// Starts loading the system's OpenGL driver libraries on a worker thread, so the window's
/// first context finds them loaded instead of spending tens of milliseconds on the main
/// thread. Only the first call starts it. Harmless when a library is missing; does nothing
/// on platforms without it.
void WarmUpGlDriver();

}  // namespace engine
