#include "engine/SdlInputSource.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Window.h"
#include "platform/sdl/SdlEventTranslator.h"

namespace engine {

struct SdlInputSource::State {
  SdlEventTranslator translator;
  bool eventsStarted = false;
};

SdlInputSource::SdlInputSource(std::unique_ptr<InputSource> script)
    : state_(std::make_unique<State>()), script_(std::move(script)) {
  SDL_SetMainReady();
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) state_->eventsStarted = true;
  else Log::Error("INPUT: cannot start SDL events: {}", SDL_GetError());
}

SdlInputSource::~SdlInputSource() {
  if (state_->eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInputSource::Poll(uint64_t frame, double time, std::vector<InputEvent>& out) {
  if (script_) {
    script_->Poll(frame, time, out);
    if (script_->QuitRequested()) quit_ = true;
  }
  if (!state_->eventsStarted) return;
  std::vector<InputEvent> sdlEvents;
  std::vector<InputEvent>& sink = script_ ? sdlEvents : out;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    Window* window = Window::main();
    SdlView view;
    if (window) {
      view = {window->size(), window->DrawableSize()};
    } else {
      view.drawable = {Screen::width(), Screen::height()};
      view.window = view.drawable;
    }
    switch (state_->translator.Translate(ev, view, sink)) {
      case SdlEventTranslator::Action::Quit: quit_ = true; break;
      case SdlEventTranslator::Action::ToggleFullscreen:
        if (window) window->ToggleFullscreen();
        break;
      case SdlEventTranslator::Action::Resized:
        if (window) window->RefreshSize();
        break;
      case SdlEventTranslator::Action::FocusLost:
      case SdlEventTranslator::Action::None: break;
    }
  }
}

}  // namespace engine
