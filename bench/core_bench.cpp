// Frame cost of idle and updating components, and the price of resolving a handle.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

#include "BenchSupport.h"

using namespace engine;

namespace {

// Each benchmark builds its own engine, fills it before the timed loop and then times one
// operation: a whole frame, a handle lookup, a pointer read or a script load. The cheap cases
// serve as baselines, and main pairs benchmarks by name so that the results come out as
// comparisons within one run.
struct Idle : Component {};
struct Ticking : Component {
  int ticks = 0;
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

// Items are component updates or idle visits, so 1000 components count 1000 items per frame.
// Set-up and the first two frames stay outside the timing.
template <class C>
void FrameWith(benchmark::State& state) {
  Engine eng;
  for (int i = 0; i < state.range(0); ++i) CreateObject("o")->AddComponent<C>();
  eng.RunFrames(2);  // past Start
  for (auto _ : state) eng.RunFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EmptyFrame(benchmark::State& state) {
  Engine eng;
  for (auto _ : state) eng.RunFrame();
}
BENCHMARK(BM_EmptyFrame);
BENCHMARK_TEMPLATE(FrameWith, Idle)->Arg(1000)->Name("BM_Frame_1000IdleComponents");
BENCHMARK_TEMPLATE(FrameWith, Ticking)->Arg(1000)->Name("BM_Frame_1000UpdatingComponents");

void BM_ResolveHandle(benchmark::State& state) {
  Engine eng;
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 1000; ++i) refs.emplace_back(CreateObject("o"));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(refs[i++ % refs.size()].Get());
  }
}
BENCHMARK(BM_ResolveHandle);

// Uses the same index arithmetic and object count as BM_ResolveHandle, so the two differ only in
// the Get() call.
void BM_RawPointerRead(benchmark::State& state) {
  Engine eng;
  std::vector<GameObject*> ptrs;
  for (int i = 0; i < 1000; ++i) ptrs.push_back(CreateObject("o"));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ptrs[i++ % ptrs.size()]);
}
BENCHMARK(BM_RawPointerRead);

// An input script of n lines, its events out of order (a recorded session pasted together).
std::string ScriptOf(int lines) {
  std::string text;
  // 7919 shares no factor with 8000 or 100000, so each frame number from 1 to lines appears once:
  // with 8000 lines the first are 1, 7920, 7839. The int product would overflow past about 271000
  // lines.
  for (int i = 0; i < lines; ++i)
    text += std::to_string(1 + (i * 7919) % lines) + (i % 2 ? " move 100 200\n" : " down 10 20\n");
  return text;
}

void BM_LoadInputScript(benchmark::State& state) {
  std::string text = ScriptOf(static_cast<int>(state.range(0)));
  std::vector<InputEvent> out;
  for (auto _ : state) {
    // A fresh script per iteration, since an already polled one would skip the sort.
    auto script = ScriptedInput::FromText(text);
    out.clear();
    script->Poll(1, 0, out);  // the first poll sorts
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadInputScript)->Arg(8000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Names must match the registered ones, including the "/1000" the library appends for Arg.
  return benchsupport::Run(argc, argv, {
      {"idle component over the empty frame", "BM_Frame_1000IdleComponents/1000", "BM_EmptyFrame", 1, 1000},
      {"updating component over the empty frame", "BM_Frame_1000UpdatingComponents/1000", "BM_EmptyFrame", 1, 1000},
      {"handle resolve vs raw pointer read", "BM_ResolveHandle", "BM_RawPointerRead"},
      // 12.5 when loading grows linearly with the lines (sorting after every line made it 156).
      {"input script of 100000 lines vs 8000", "BM_LoadInputScript/100000", "BM_LoadInputScript/8000"},
  });
}
