// Kept apart: the GLX header brings Xlib's macros (None, Bool, Status) with it.
#include "platform/sdl/SurfaceSize.h"

#include <epoxy/glx.h>

namespace engine {

PixelSize CurrentGlxSurfaceSize() {
  // Only a GLX context has a current display; EGL ones (offscreen, Wayland) answer none.
  Display* display = glXGetCurrentDisplay();
  GLXDrawable drawable = display ? glXGetCurrentDrawable() : 0;
  if (!drawable) return {};
  unsigned width = 0, height = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace engine
