/*
 * Feeds the engine from SDL's event queue, from a script, or both, and tracks whether the game is
 * paused because the player is away. Poll and WaitWhilePaused both drain the queue through Handle,
 * which translates an event, filters the result through the pause and then carries out the window
 * action. Input that passes the filter during a wait is stored in held and handed over by the next
 * Poll.
 */
#include "engine/SdlInputSource.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Window.h"
#include "platform/sdl/AwayPause.h"
#include "platform/sdl/SdlEventTranslator.h"

namespace engine {

namespace {
constexpr const char* kPausedTitleSuffix = " (paused: click or press a key to go on)";
}  // namespace

struct SdlInputSource::State {
  SdlEventTranslator translator;
  AwayPause pause;
  bool eventsStarted = false;
  std::vector<InputEvent> held;  // releases that came in while paused, for the next frame
  std::string title;             // the window's own title while the paused one shows
};

SdlInputSource::SdlInputSource(std::unique_ptr<InputSource> script)
    : state_(std::make_unique<State>()), script_(std::move(script)) {
  SDL_SetMainReady();
  // On failure a script still works: Poll runs it before testing eventsStarted, and the destructor
  // skips the quit call.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) state_->eventsStarted = true;
  else Log::Error("INPUT: cannot start SDL events: {}", SDL_GetError());
}

SdlInputSource::~SdlInputSource() {
  if (state_->eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInputSource::SetPauseWhenAway(bool on) { state_->pause.SetEnabled(on); }

bool SdlInputSource::paused() const { return state_->pause.paused(); }

void SdlInputSource::Poll(uint64_t frame, double time, std::vector<InputEvent>& out) {
  if (script_) {
    script_->Poll(frame, time, out);
    if (script_->quitRequested()) quit_ = true;
  }
  if (!state_->eventsStarted) return;
  std::vector<InputEvent> sdlEvents;
  // With a script, SDL's input events land in a local list and are thrown away, while quit and
  // window actions still take effect.
  std::vector<InputEvent>& sink = script_ ? sdlEvents : out;
  sink.insert(sink.end(), state_->held.begin(), state_->held.end());
  state_->held.clear();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Handle(ev, sink);
}

void SdlInputSource::WaitWhilePaused(int timeoutMs) {
  if (!state_->eventsStarted) return;
  SDL_Event ev;
  // A successful wait has already taken the first event off the queue, so it is handled before
  // polling for more.
  if (!SDL_WaitEventTimeout(&ev, timeoutMs)) return;
  do Handle(ev, state_->held);
  while (SDL_PollEvent(&ev));
}

void SdlInputSource::Handle(const SDL_Event& ev, std::vector<InputEvent>& sink) {
  Window* window = Window::main();
  SdlView view;
  if (window) {
    view = {window->size(), window->DrawableSize()};
  } else {
    // Without a window both sizes are equal, so mouse positions are only flipped, not scaled.
    view.drawable = {Screen::width(), Screen::height()};
    view.window = view.drawable;
  }
  AwayPause& pause = state_->pause;
  // Taken before Filter and the switch below, since either may change the pause.
  bool wasPaused = pause.paused();
  std::size_t from = sink.size();
  SdlEventTranslator::Action action = state_->translator.Translate(ev, view, sink);
  // The events first, with the pause as it was: the releases of a focus loss still count.
  pause.Filter(sink, from);
  switch (action) {
    case SdlEventTranslator::Action::Quit: quit_ = true; break;
    case SdlEventTranslator::Action::ToggleFullscreen:
      if (window) window->ToggleFullscreen();
      break;
    case SdlEventTranslator::Action::Resized:
      if (window) window->RefreshSize();
      break;
    case SdlEventTranslator::Action::FocusLost: pause.FocusLost(); break;
    case SdlEventTranslator::Action::Hidden: pause.Hidden(); break;
    case SdlEventTranslator::Action::Shown: pause.Shown(); break;
    case SdlEventTranslator::Action::None: break;
  }
  if (window && pause.paused() != wasPaused) ShowPaused(*window, pause.paused());
}

void SdlInputSource::ShowPaused(Window& window, bool paused) {
  if (paused) {
    // Must run only when the pause begins: a second call would save the title with the suffix
    // already on it.
    state_->title = window.title();
    window.SetTitle(state_->title + kPausedTitleSuffix);
    Log::Info("INPUT: paused while the window is away");
  } else {
    window.SetTitle(state_->title);
    Log::Info("INPUT: going on");
  }
}

}  // namespace engine
