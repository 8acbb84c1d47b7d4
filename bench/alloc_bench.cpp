// Heap allocations per frame of a stage in play, counted by replacing the global operator
// new: everything the engine's and the game's code (and the C++ libraries they call) asks
// for. The GL driver, SDL and Bullet allocate with malloc and are not counted. Headless and
// windowed, the character standing and the character walking and swinging through the
// room; the goal is 0.
//   alloc_bench [--where]   also prints where the allocations come from (call stacks, most frequent first)
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/Demangle.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Window.h"
#include "game/StageAutoStart.h"

#include "GameStageRig.h"
#include "SweepingFinger.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gCount{0};
bool gWhere = false;
thread_local bool tInHook = false;

// Where counted allocations come from: distinct call stacks (a few frames deep) and how often.
struct Site {
  void* pcs[8];
  int depth;
  long count;
};
Site gSites[512];
int gSiteCount = 0;

void Note() {
  void* pcs[10];
  int n = backtrace(pcs, 10) - 2;  // without this hook and the operator
  if (n <= 0) return;
  n = std::min(n, 8);
  for (int i = 0; i < gSiteCount; ++i)
    if (gSites[i].depth == n && std::memcmp(gSites[i].pcs, pcs + 2, n * sizeof(void*)) == 0) {
      ++gSites[i].count;
      return;
    }
  if (gSiteCount == 512) return;
  Site& s = gSites[gSiteCount++];
  std::memcpy(s.pcs, pcs + 2, n * sizeof(void*));
  s.depth = n;
  s.count = 1;
}

// "function" of one backtrace_symbols line, demangled and without its parameter list.
std::string FunctionOf(const char* symbol) {
  const char* open = std::strchr(symbol, '(');
  const char* plus = open ? std::strchr(open, '+') : nullptr;
  if (!open || !plus || plus == open + 1) return "?";
  std::string mangled(open + 1, plus);
  std::string name = engine::detail::Demangle(mangled.c_str());
  // Cut the parameter list (the first '(' outside template arguments).
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (name[i] == '(' && depth == 0 && i > 0) return name.substr(0, i);
  }
  return name;
}

void PrintSites(long frames) {
  std::sort(gSites, gSites + gSiteCount, [](const Site& a, const Site& b) { return a.count > b.count; });
  for (int i = 0; i < std::min(gSiteCount, 25); ++i) {
    char** symbols = backtrace_symbols(gSites[i].pcs, gSites[i].depth);
    std::string chain;
    for (int f = 0; f < gSites[i].depth && symbols; ++f) {
      std::string fn = FunctionOf(symbols[f]);
      if (fn.rfind("std::", 0) == 0 || fn.rfind("nlohmann::", 0) == 0 || fn.rfind("fmt::", 0) == 0) {
        if (chain.empty()) chain = fn.substr(0, 60) + " < ";
        continue;
      }
      chain += fn.substr(0, 90);
      if (f + 1 < gSites[i].depth) chain += " < ";
    }
    std::free(symbols);
    std::fprintf(stderr, "  %6.2f per frame: %s\n", static_cast<double>(gSites[i].count) / frames, chain.c_str());
  }
  gSiteCount = 0;
}

void Counted() {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  gCount.fetch_add(1, std::memory_order_relaxed);
  if (!gWhere || tInHook) return;
  tInHook = true;
  Note();
  tInHook = false;
}

void* Allocate(std::size_t size, std::size_t align = 0) {
  Counted();
  void* p = nullptr;
  if (align > alignof(std::max_align_t)) {
    if (posix_memalign(&p, align, (size + align - 1) / align * align) != 0) p = nullptr;
  } else {
    p = std::malloc(size ? size : 1);
  }
  return p;
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
// The replacements pair malloc with free; the compiler's pairing check does not know that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace engine;

namespace {

std::unique_ptr<Window> gWindow;

void AllocationsPerFrame(benchmark::State& state, bool windowed, bool walking) {
  if (windowed && !gWindow) return state.SkipWithError("no GL context");
  benchrig::GameRun run(windowed, gWindow.get());
  if (!run.ok) return state.SkipWithError("the Game scene is missing");
  Engine& eng = *run.eng;
  if (walking) eng.SetInputSource(std::make_unique<benchrig::SweepingFinger>());
  StageAutoStart::Enable();
  for (int i = 0; i < 3000 && !Managers::Game().isStageStart(); ++i) eng.RunFrame();
  if (!Managers::Game().isStageStart()) return state.SkipWithError("the stage did not start");
  // A second in play: the first swing's effects are pooled, texts and shadows are cached.
  eng.RunFrames(120);
  long total = 0, worst = 0, frames = 0, framesWith = 0;
  for (auto _ : state) {
    gCount = 0;
    gCounting = true;
    eng.RunFrame();
    gCounting = false;
    long n = gCount.load();
    total += n;
    worst = std::max(worst, n);
    framesWith += n > 0;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(total) / std::max(frames, 1L);
  state.counters["worst_frame"] = static_cast<double>(worst);
  state.counters["frames_allocating"] = static_cast<double>(framesWith);
  state.counters["broken"] = Managers::Game().ojbBrokenCount;
  if (gWhere) PrintSites(std::max(frames, 1L));
  std::printf("%s%s: %.2f allocations per frame (%ld in %ld frames; %ld frames allocate, worst %ld)\n",
              windowed ? "windowed" : "headless", walking ? ", walking" : ", standing",
              static_cast<double>(total) / std::max(frames, 1L), total, frames, framesWith, worst);
}

void BM_HeadlessStanding(benchmark::State& s) { AllocationsPerFrame(s, false, false); }
void BM_HeadlessWalking(benchmark::State& s) { AllocationsPerFrame(s, false, true); }
void BM_WindowedStanding(benchmark::State& s) { AllocationsPerFrame(s, true, false); }
void BM_WindowedWalking(benchmark::State& s) { AllocationsPerFrame(s, true, true); }
BENCHMARK(BM_HeadlessStanding)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessWalking)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedStanding)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedWalking)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--where") == 0) gWhere = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  Log::SetConsoleEnabled(false);
  WindowSettings ws;
  ws.vsync = false;
  ws.resizable = false;
  gWindow = Window::Open(ws);
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder now, not inside a counted frame
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gWindow.reset();
  return 0;
}
