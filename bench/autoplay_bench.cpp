// The bot playing the shipped game headless: a whole game frame with the bot deciding and
// steering, against the bot's own part of that frame, measured in the same run.
//   build/release/bench/autoplay_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "game/AutoPlayer.h"
#include "game/GameLibrary.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Times the bot's own decisions inside each frame.
class TimedBot : public InputSource {
 public:
  explicit TimedBot(std::unique_ptr<AutoPlayer> bot) : bot_(std::move(bot)) {}
  void Poll(uint64_t frame, double time, std::vector<InputEvent>& out) override {
    double start = Now();
    bot_->Poll(frame, time, out);
    seconds += Now() - start;
  }
  bool quitRequested() const override { return bot_->quitRequested(); }
  double seconds = 0;

 private:
  std::unique_ptr<AutoPlayer> bot_;
};

// Three stages of play from a fresh start (the opening, smashing, the exit, two rebuilds).
void BM_ThreeStagesWithTheBot(benchmark::State& state) {
  double frameSeconds = 0, botSeconds = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    smashroom::RegisterGameTypes();
    Engine eng{EngineSettings{true, 3, 60}};
    Assets::SetRoot(SMASHROOM_SOURCE_DATA_DIR);
    auto bot = std::make_unique<TimedBot>(std::make_unique<AutoPlayer>(AutoPlayer::Settings{3, 3, 90}));
    TimedBot* timed = bot.get();
    eng.SetInputSource(std::move(bot));
    LoadScene("Game");
    double start = Now();
    uint64_t n = 0;
    while (!eng.quitRequested() && n < 60 * 400) {
      eng.RunFrame();
      ++n;
    }
    frameSeconds += Now() - start;
    botSeconds += timed->seconds;
    frames += n;
  }
  state.counters["framesPerRun"] = static_cast<double>(frames) / state.iterations();
  state.counters["usPerFrame"] = frameSeconds * 1e6 / frames;
  state.counters["botUsPerFrame"] = botSeconds * 1e6 / frames;
  state.counters["botShare"] = botSeconds / frameSeconds;
}
BENCHMARK(BM_ThreeStagesWithTheBot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchsupport::Run(argc, argv); }
