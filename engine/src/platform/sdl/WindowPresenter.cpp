#include "platform/sdl/WindowPresenter.h"

#include "engine/Window.h"

namespace engine {

void WindowPresenter::OnCameras() {
  if (Window* w = Window::main()) {
    w->MakeCurrent();
    w->OnFrame();
  }
}

void WindowPresenter::OnRender() {
  if (Window* w = Window::main()) w->SwapBuffers();
}

}  // namespace engine
