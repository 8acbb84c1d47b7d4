#include "platform/sdl/WindowPresenter.h"

#include "engine/Renderer.h"
#include "engine/Window.h"

namespace engine {

void WindowPresenter::OnCameras() {
  if (Window* w = Window::main()) {
    w->MakeCurrent();
    w->OnFrame();
  }
}

void WindowPresenter::OnRender() {
  Window* w = Window::main();
  if (!w) return;
  w->SwapBuffers();
  Engine* e = Engine::Current();
  // A paced frame sleeps until its deadline anyway, so it waits for its own work at once;
  // an unpaced one lets the next frame's preparation overlap it.
  if (Renderer* r = e ? e->FindSystem<Renderer>() : nullptr) r->FenceFrame(!e->unpaced());
}

}  // namespace engine
