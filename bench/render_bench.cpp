// Rendered frame time of a furnished room (300 lit shapes, 200 particles, a HUD) against
// an empty frame, at the default 540 x 960 portrait size, on whatever GL the machine has
// (Mesa's software renderer on the build machines).
//
//   render_bench [--screenshot=FILE] [--theme=blue|yellow|purple] [benchmark flags]
// writes a PNG of the room frame before measuring.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Draw2D.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleRenderer.h"
#include "engine/Renderer.h"
#include "engine/Window.h"

using namespace engine;

namespace {

// Opened by main before the benchmarks run and null when no GL context could be had, which
// RenderFrames checks before it builds a Room.
std::unique_ptr<Window> gWindow;
// Read by the Room constructor, so it has to be set before a room is built; main sets it while
// going through the arguments.
std::string gTheme = "blue";

// The accents are picked by position: 1 also tints the fading material, 3 is the legs and boards
// of the furniture, 4 is white in all three themes.
struct Theme {
  Color background, floor, wall, accents[5];
};

// A name that matches neither test, a misspelt one included, gets the blue theme. The parsed
// colours are dereferenced unchecked, so each literal here has to be a valid HTML colour.
Theme ThemeNamed(const std::string& name) {
  auto c = [](const char* hex) { return *ParseHtmlColor(hex); };
  if (name == "yellow")
    return {c("#F6D27A"), c("#FFF1CF"), c("#F4C65A"), {c("#E8743B"), c("#6FB7A8"), c("#F29E9E"), c("#8C6A5D"), c("#FFFFFF")}};
  if (name == "purple")
    return {c("#B79CE8"), c("#EFE6FA"), c("#A27FDB"), {c("#F2A541"), c("#5DC1B9"), c("#F37A9B"), c("#6A5ACD"), c("#FFFFFF")}};
  return {c("#8EC5F0"), c("#E9F3FB"), c("#6FAEE3"), {c("#F2A541"), c("#F37A7A"), c("#7ED3A7"), c("#4F6D9A"), c("#FFFFFF")}};
}

// A room like the game's stages: floor, three walls, and furniture made of simple shapes.
class Room {
 public:
  // The unfurnished room returns once the camera is set up, so the empty frame still pays for the
  // engine, the background and the HUD, and the difference between the two benchmarks is the
  // room's contents. The materials get their colours first, then the shapes are built with
  // pointers to them.
  explicit Room(bool furnished) {
    EngineSettings s;
    s.headless = false;
    s.targetFrameRate = 0;
    // The jitter, the loose pieces and the particles below draw from the engine's random, so a
    // fixed seed keeps the scene comparable between runs.
    s.seed = 7;
    eng = std::make_unique<Engine>(s);
    renderer = &eng->System<Renderer>();
    Theme theme = ThemeNamed(gTheme);
    GameObject* cam = eng->world().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 15, -10.5f});
    cam->transform()->LookAt({0, 0, 0.8f});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 48;
    camera->backgroundColor = theme.background;
    if (!furnished) return;

    floor_.SetColor(theme.floor);
    wall_.SetColor(theme.wall);
    for (int i = 0; i < 5; ++i) accents_[i].SetColor(theme.accents[i]);
    glass_.SetColor({1, 1, 1, 0.45f});
    fade_.SetShader("Fade");
    fade_.SetColor(theme.accents[1]);
    fade_.SetFloat("_Fadeness", 0.5f);

    Shape(PrimitiveMesh::Plane, {0, 0, 0}, {1.2f, 1, 1.2f}, &floor_);
    Shape(PrimitiveMesh::Cube, {0, 1.5f, 6.15f}, {12.6f, 3, 0.3f}, &wall_);
    Shape(PrimitiveMesh::Cube, {-6.15f, 1.5f, 0}, {0.3f, 3, 12}, &wall_);
    Shape(PrimitiveMesh::Cube, {6.15f, 1.5f, 0}, {0.3f, 3, 12}, &wall_);
    // Starts at 4 for the floor and three walls just made. Each row of furniture adds 9 + 7 + 9 +
    // 5 + 6 = 36, so six rows bring it to 220, the moving pieces to 232, and the loose ones fill
    // the last 68.
    int placed = 4;
    Random& rng = eng->random();
    for (int row = 0; row < 6 && placed < 300; ++row)
      for (int col = 0; col < 5 && placed < 300; ++col) {
        // Columns run from x -4.8 to 4.8 and rows from z -4.6 to 5.15. With the jitter of 0.2 the
        // centres stay within the walls, whose inner faces are at 6.
        Vec3 at(-4.8f + col * 2.4f, 0, -4.6f + row * 1.95f);
        at += Vec3(rng.Range(-0.2f, 0.2f), 0, rng.Range(-0.2f, 0.2f));
        // The kind works out to col, so a column repeats one kind of furniture, while the accent
        // shifts by one with each row: the tables go through accents 0, 1, 2, 3, 4 and 0 again.
        placed += Furniture((row * 5 + col) % 5, at, &accents_[(row + col) % 5]);
      }
    // What moves in play: the character and the pieces of something just broken.
    for (int i = 0; i < 12; ++i, ++placed) {
      Shape(i < 4 ? PrimitiveMesh::Capsule : PrimitiveMesh::Cube, {0, 0.5f, 0}, Vec3(i < 4 ? 0.5f : 0.25f),
            &accents_[i % 5]);
      // Shape returns nothing, so the object is fetched as the newest root. This relies on new
      // objects being appended to the roots and on Shape making just one.
      moving_.push_back(eng->world().roots().back());
    }
    while (placed < 300) {  // loose balls and boxes to reach the count
      Vec3 at(rng.Range(-5.5f, 5.5f), 0.2f, rng.Range(-5.5f, 5.5f));
      Shape(placed % 2 ? PrimitiveMesh::Sphere : PrimitiveMesh::RoundedBox, at, Vec3(0.4f), &accents_[placed % 5]);
      ++placed;
    }
    Particles(rng);
  }

  // Has to be called again for each frame, before the engine runs it. Positions come from the
  // current screen size: at 540 wide the bar's track is 420 and its fill 62% of that, about 260,
  // and the button spans 120 to 420.
  void Hud() {
    Draw2D& d = renderer->draw2D();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    TextStyle title;
    title.size = 34;
    title.bold = true;
    d.Text({0, h - 80, w, 50}, "STAGE 3", title);
    d.Rect({60, h - 120, w - 120, 22}, Color(0, 0, 0, 0.25f), 11);
    d.Rect({60, h - 120, (w - 120) * 0.62f, 22}, Color(1, 1, 1, 0.95f), 11);
    TextStyle count;
    count.size = 26;
    d.Text({0, h - 170, w, 40}, "12 more to break!", count);
    d.Rect({w / 2 - 150, 70, 300, 74}, Color(1, 1, 1, 0.92f), 37);
    TextStyle button;
    button.size = 30;
    button.bold = true;
    button.color = Color(0.25f, 0.45f, 0.75f, 1);
    d.Text({w / 2 - 150, 70, 300, 74}, "TOUCH TO START", button);
  }

  // Motion follows the frame count and not the clock, so frame 40 shows the same poses (t = 0.67)
  // however fast the machine is.
  void Frame() {
    Hud();
    float t = static_cast<float>(++frame_) / 60.0f;
    for (std::size_t i = 0; i < moving_.size(); ++i) {
      // 0.52 radians is close to a twelfth of a turn, which spreads the 12 pieces almost evenly
      // round a circle of radius 2.2 centred on z = -1. They bob between heights 0.1 and 0.7.
      float a = t * 0.8f + static_cast<float>(i) * 0.52f;
      moving_[i]->transform()->SetPosition({2.2f * std::cos(a), 0.4f + 0.3f * std::sin(a * 3), 2.2f * std::sin(a) - 1});
      moving_[i]->transform()->SetEulerAngles({t * 90, t * 40 + i * 30.0f, 0});
    }
    eng->RunFrame();
  }

  std::unique_ptr<Engine> eng;
  Renderer* renderer = nullptr;

 private:
  // The world holds the object, but the material is a member of this room shared by many shapes,
  // so recolouring one material changes each shape that uses it.
  void Shape(PrimitiveMesh mesh, Vec3 position, Vec3 scale, Material* m, Vec3 euler = {0, 0, 0}) {
    GameObject* o = eng->world().CreateObject("Piece");
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale(scale);
    o->transform()->SetEulerAngles(euler);
    o->AddComponent<MeshFilter>()->mesh = mesh;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  }

  // One piece of furniture of about ten shapes; returns how many it used.
  int Furniture(int kind, Vec3 at, Material* m) {
    Material* wood = &accents_[3];
    switch (kind) {
      case 0:  // table with four legs and things on it
        Shape(PrimitiveMesh::RoundedBox, at + Vec3(0, 0.8f, 0), {1.6f, 0.14f, 1.0f}, m);
        for (float x : {-0.65f, 0.65f})
          for (float z : {-0.38f, 0.38f}) Shape(PrimitiveMesh::Cylinder, at + Vec3(x, 0.38f, z), {0.12f, 0.38f, 0.12f}, wood);
        Shape(PrimitiveMesh::Sphere, at + Vec3(-0.4f, 1.03f, 0), Vec3(0.32f), &accents_[4]);
        Shape(PrimitiveMesh::Cylinder, at + Vec3(0.3f, 1.0f, 0.1f), {0.22f, 0.13f, 0.22f}, &glass_);
        Shape(PrimitiveMesh::Cone, at + Vec3(0.5f, 1.07f, -0.2f), {0.2f, 0.2f, 0.2f}, &accents_[1]);
        Shape(PrimitiveMesh::RoundedBox, at + Vec3(0.0f, 0.95f, -0.25f), {0.3f, 0.16f, 0.22f}, &fade_);
        // Each case must return the exact number of Shape calls it made, since the constructor
        // adds it to its count: here a top, four legs and four things on it. A wrong number would
        // leave the room with more or fewer than 300 shapes.
        return 9;
      case 1:  // chair
        Shape(PrimitiveMesh::RoundedBox, at + Vec3(0, 0.45f, 0), {0.7f, 0.1f, 0.7f}, m);
        Shape(PrimitiveMesh::RoundedBox, at + Vec3(0, 0.85f, 0.3f), {0.7f, 0.75f, 0.1f}, m);
        for (float x : {-0.28f, 0.28f})
          for (float z : {-0.28f, 0.28f}) Shape(PrimitiveMesh::Cube, at + Vec3(x, 0.2f, z), {0.08f, 0.4f, 0.08f}, wood);
        Shape(PrimitiveMesh::Sphere, at + Vec3(0, 0.62f, -0.05f), Vec3(0.24f), &accents_[2]);
        return 7;
      case 2:  // shelf with boxes
        Shape(PrimitiveMesh::Cube, at + Vec3(0, 0.9f, 0.3f), {1.4f, 1.8f, 0.1f}, wood);
        for (float y : {0.4f, 0.9f, 1.4f}) Shape(PrimitiveMesh::Cube, at + Vec3(0, y, 0.05f), {1.4f, 0.06f, 0.5f}, wood);
        // Heights cycle through 0.55, 1.05 and 1.55, each 0.15 above a board, so the boxes rest
        // just over the boards: a box's half height is 0.11 and a board's 0.03.
        for (int i = 0; i < 5; ++i)
          Shape(PrimitiveMesh::RoundedBox, at + Vec3(-0.5f + i * 0.25f, 0.55f + (i % 3) * 0.5f, 0.05f), Vec3(0.22f),
                &accents_[i % 5]);
        return 9;
      case 3:  // lamp and a character standing by
        Shape(PrimitiveMesh::Cylinder, at + Vec3(-0.4f, 0.04f, 0), {0.5f, 0.04f, 0.5f}, wood);
        Shape(PrimitiveMesh::Cylinder, at + Vec3(-0.4f, 0.7f, 0), {0.06f, 0.65f, 0.06f}, wood);
        Shape(PrimitiveMesh::Cone, at + Vec3(-0.4f, 1.45f, 0), {0.6f, 0.2f, 0.6f}, &accents_[4]);
        Shape(PrimitiveMesh::Capsule, at + Vec3(0.5f, 0.6f, 0), {0.45f, 0.3f, 0.45f}, m);
        Shape(PrimitiveMesh::Sphere, at + Vec3(0.5f, 1.28f, 0), Vec3(0.42f), &accents_[4]);
        return 5;
      default:  // sofa
        Shape(PrimitiveMesh::RoundedBox, at + Vec3(0, 0.25f, 0), {1.8f, 0.5f, 0.8f}, m);
        Shape(PrimitiveMesh::RoundedBox, at + Vec3(0, 0.65f, 0.32f), {1.8f, 0.7f, 0.2f}, m);
        for (float x : {-0.95f, 0.95f}) Shape(PrimitiveMesh::RoundedBox, at + Vec3(x, 0.45f, 0), {0.22f, 0.5f, 0.8f}, m);
        for (float x : {-0.45f, 0.45f})
          Shape(PrimitiveMesh::RoundedBox, at + Vec3(x, 0.6f, 0.05f), {0.6f, 0.2f, 0.5f}, &accents_[4]);
        return 6;
    }
  }

  // Four bursts of 50 make the 200 particles. The last one blends additively in a single warm
  // colour, so both blend modes are drawn.
  void Particles(Random& rng) {
    for (int b = 0; b < 4; ++b) {
      GameObject* o = eng->world().CreateObject("Burst");
      auto* p = o->AddComponent<ParticleRenderer>();
      p->batch.blend = b == 3 ? ParticleBlend::Additive : ParticleBlend::Alpha;
      Vec3 centre(-3.6f + b * 2.4f, 1.4f, -2.5f + (b % 2) * 3.0f);
      for (int i = 0; i < 50; ++i) {
        // The vertical part is never negative, so the particles fill a dome above the burst's
        // centre, between 0.2 and 1.3 away from it.
        Vec3 dir = glm::normalize(Vec3(rng.Range(-1.0f, 1.0f), rng.Range(0.0f, 1.0f), rng.Range(-1.0f, 1.0f)));
        Color c = b == 3 ? Color(1, 0.85f, 0.4f, 0.8f) : accents_[(i + b) % 5].color();
        c.a *= 0.9f;
        p->batch.particles.push_back({centre + dir * rng.Range(0.2f, 1.3f), rng.Range(0.1f, 0.28f), c, 0});
      }
    }
  }

  std::vector<GameObject*> moving_;  // owned by the world, alive as long as the room
  // Starts from zero in each room, so every run of a benchmark replays the same motion.
  int frame_ = 0;
  Material floor_{"Floor"}, wall_{"Wall"}, glass_{"Glass"}, fade_{"FadeMaterial"};
  Material accents_[5];
};

// CPU seconds of every thread of the process (the driver's raster threads included): on a
// busy machine wall time says little, this says what a frame costs.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The library may call this several times while it looks for an iteration count, and each call
// builds a new room. Building and warming up stay outside the timed loop, and the CPU clock is
// read only after them.
void RenderFrames(benchmark::State& state, bool furnished) {
  if (!gWindow) {
    state.SkipWithError("no GL context");
    return;
  }
  Room room(furnished);
  // Build the GL objects and let the furniture settle, as it does a moment into a stage.
  for (int i = 0; i < 40; ++i) room.Frame();
  double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    room.Frame();
    // Reading a pixel waits until the frame is really drawn (the driver works behind the calls).
    benchmark::DoNotOptimize(room.renderer->ReadPixels(1, 1));
    // Inside the timed loop, so presenting counts towards the frame; main turns vsync off so that
    // the swap need not wait for the display.
    gWindow->SwapBuffers();
  }
  // The rate is per second of wall time, because the benchmarks are registered with UseRealTime.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // May exceed the wall time of a frame when several threads draw at once. The max guards against
  // dividing by zero iterations.
  state.counters["cpuMsPerFrame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / std::max<int64_t>(state.iterations(), 1);
  // The stats are read once after the loop and are not averaged over the iterations.
  state.counters["drawCalls"] = room.renderer->stats().drawCalls;
  state.counters["meshes"] = room.renderer->stats().meshesDrawn;
  state.counters["triangles"] = room.renderer->stats().triangles;
  state.counters["shadowRedraws"] = room.renderer->stats().shadowRedraws;
  state.counters["particles"] = room.renderer->stats().particlesDrawn;
}

void BM_EmptyFrame(benchmark::State& state) { RenderFrames(state, false); }
void BM_Room300ObjectsAnd200Particles(benchmark::State& state) { RenderFrames(state, true); }
// Real time, because the default would go by the main thread's CPU time and miss work done in the
// driver's own threads.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Room300ObjectsAnd200Particles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  int kept = 1;
  // Takes out this program's own flags and closes the gaps, leaving the rest for the benchmark
  // library. With "--theme=yellow --benchmark_filter=X" the filter moves to argv[1] and argc
  // becomes 2. The numbers 13 and 8 are the lengths of the prefixes.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) screenshot = argv[i] + 13;
    else if (std::strncmp(argv[i], "--theme=", 8) == 0) gTheme = argv[i] + 8;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  Log::SetConsoleEnabled(false);
  WindowSettings ws;
  ws.vsync = false;
  ws.resizable = false;
  gWindow = Window::Open(ws);
  if (gWindow && !screenshot.empty()) {
    // Lives only in this block, so its engine is gone before the benchmarks build theirs. It gets
    // the same 40 warm-up frames as a measured room.
    Room room(true);
    for (int i = 0; i < 40; ++i) room.Frame();
    room.renderer->RequestScreenshot(screenshot);
    // The request is made ahead of a frame, so one more has to run for there to be a picture to
    // write.
    room.Frame();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Closes the window while main is still running; left to the global's destructor, it would close
  // during static destruction, in an order that is hard to rely on.
  gWindow.reset();
  return 0;
}
