/*
 * Drives a frame from the GL context check to the finished picture. Render builds the GPU state on
 * first use, clears the target, gathers and draws the 3D scene, then the particles, and last the
 * recorded 2D list. That state belongs to one context and is rebuilt when another becomes current,
 * while the fonts and the 2D list live outside it. OnRender wraps this with the overlay key and
 * pending screenshots, and OnFrameEnd empties the 2D list for the next frame.
 */
#include "engine/Renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "render/Draw2DPass.h"
#include "render/FontLibrary.h"
#include "render/FrameFence.h"
#include "render/FrameView.h"
#include "render/GlDevice.h"
#include "render/GpuTextureCache.h"
#include "render/ParticlePass.h"
#include "render/ScenePass.h"

namespace engine {

// Everything that lives in one GL context, built on the first frame drawn in it.
struct Renderer::Gpu {
  // Declared first because the members below are built with a reference to it; destruction runs in
  // reverse, so it also outlives them.
  render::GlDevice device;
  render::GpuTextureCache textures{device};
  render::ScenePass scene{device, textures};
  render::ParticlePass particles{device, textures};
  render::Draw2DPass draw2D;
  render::SceneContents contents;
  render::FrameFence fence{device};

  explicit Gpu(render::FontLibrary& fonts) : draw2D(device, textures, fonts) {}
  bool Init() { return scene.Init() && particles.Init() && draw2D.Init(); }
};

namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

Renderer::Renderer()
    : fonts_(std::make_unique<render::FontLibrary>()), draw2D_(std::make_unique<Draw2D>(*fonts_)) {}

// Defined here, where Gpu is a complete type, as destroying the pointer to it requires.
Renderer::~Renderer() = default;

// The next Render with a current context builds everything again.
void Renderer::ReleaseGpuResources() { gpu_.reset(); }

// `value` is called each time the overlay is drawn; an empty function shows the label alone.
void Renderer::AddOverlayStat(std::string label, std::function<std::string()> value) {
  overlayStats_.emplace_back(std::move(label), std::move(value));
}

void Renderer::OnRender() {
  if (Engine* e = Engine::Current(); e && e->input().GetKeyDown(Key::F3)) debugOverlay_ = !debugOverlay_;
  int w = Screen::width(), h = Screen::height();
  // A requested screenshot stays pending while nothing can be drawn. Once a frame is drawn the
  // request is cleared, even if writing the file fails, so it is not retried every frame.
  if (!Render(w, h)) return;
  if (!screenshotPath_.empty()) {
    SaveScreenshot(screenshotPath_, w, h);
    screenshotPath_.clear();
  }
}

void Renderer::OnFrameEnd() {
  // Recorded 2D calls last for one frame; kept longer, they would be drawn again along with the
  // new ones, the overlay's included.
  draw2D_->Clear();
}

// Marks the end of the frame's GL work. With `waitNow` the wait happens here as well; Render also
// waits before it starts drawing. Does nothing without GPU state for the current context.
void Renderer::FenceFrame(bool waitNow) {
  if (!gpu_ || !gpu_->device.isCurrent()) return;
  gpu_->fence.Mark();
  if (waitNow) gpu_->fence.WaitPrevious();
}

bool Renderer::Render(int width, int height) {
  if (!render::GlDevice::AnyContextCurrent()) {
    if (!warnedNoContext_) Log::Warning("RENDER: no GL context is current; nothing is drawn");
    warnedNoContext_ = true;
    return false;
  }
  if (gpu_ && !gpu_->device.isCurrent()) gpu_.reset();  // another context: start over in it
  // The caller's framebuffer may not be 0, and it is bound again after the scene pass and at the
  // end, so its name is read before anything is drawn.
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  if (!gpu_) {
    gpu_ = std::make_unique<Gpu>(*fonts_);
    if (!gpu_->Init()) {
      Log::Error("RENDER: cannot build the GL programs on {}; nothing is drawn",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
      // Dropping the half-built state makes the next frame try again.
      gpu_.reset();
      return false;
    }
    Log::Info("RENDER: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    warmStep_ = 0;
  } else if (warmStep_ <= render::ScenePass::warmSteps() + 1) {
    // One state a frame from the second frame on, before the frame clears what it drew.
    if (warmStep_ < render::ScenePass::warmSteps()) gpu_->scene.Warm(target, lighting_.shadowMapSize, warmStep_);
    else if (warmStep_ == render::ScenePass::warmSteps()) gpu_->particles.Warm(target);
    else gpu_->draw2D.Warm(target);
    ++warmStep_;
  }
  gpu_->fence.WaitPrevious();
  // Keeps the aspect ratio below from dividing by zero.
  width = std::max(width, 1);
  height = std::max(height, 1);
  stats_ = {};

  Camera* camera = Camera::main();
  Color bg = camera ? camera->backgroundColor : Color::Black();
  if (bg.a <= 0) bg = Color::Clear();
  glViewport(0, 0, width, height);
  // glClear obeys the scissor test and the write masks, so state left by earlier drawing could
  // otherwise leave parts of the target uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  // Clearing the stencil bits along with the depth they share a word with lets the driver
  // fill the buffer instead of keeping the stencil bits of every pixel (no pass uses them).
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  Engine* engine = Engine::Current();
  // Under a full-screen cover (a fade's darkest moment, the very first frame) the scene would
  // be drawn for nobody: on a software rasteriser that is most of the frame.
  const std::optional<std::size_t> cover = draw2D_->OpaqueCover(width, height);
  stats_.sceneCovered = cover.has_value();
  if (!cover && camera && engine) {
    warnedNoCamera_ = false;
    render::FrameView view;
    view.aspect = static_cast<float>(width) / static_cast<float>(height);
    view.view = camera->viewMatrix();
    view.projection = camera->projectionMatrix(view.aspect);
    // Matrices apply from right to left: world to view space first, then the projection.
    view.viewProjection = view.projection * view.view;
    view.position = camera->transform()->position();
    view.forward = camera->transform()->forward();
    view.right = camera->transform()->right();
    view.up = camera->transform()->up();
    view.fieldOfView = camera->fieldOfView;
    view.nearClip = camera->nearClip;
    view.farClip = camera->farClip;

    gpu_->contents.Gather(engine->world());
    render::FrameLight light;
    if (Light* l = gpu_->contents.light) {
      light.direction = l->transform()->forward();
      // Intensity 1 is the renderer's own tuned sun, so scene data and the default agree.
      light.color = Rgb(l->color) * (l->intensity * lighting_.lightIntensity);
      light.shadowStrength = l->shadowStrength;
    } else {
      // Without a light in the scene, the lighting settings supply the direction, colour and
      // shadow strength.
      light.direction = lighting_.lightDirection;
      light.color = Rgb(lighting_.lightColor) * lighting_.lightIntensity;
      light.shadowStrength = lighting_.shadowStrength;
    }
    gpu_->scene.Draw(gpu_->contents, view, light, lighting_, textures_, target, width, height, stats_);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    gpu_->particles.Draw(gpu_->contents, view, textures_, stats_);
  } else if (!cover && !warnedNoCamera_) {
    Log::Warning("RENDER: no main camera (an enabled Camera on an object tagged \"MainCamera\"); only 2D is drawn");
    warnedNoCamera_ = true;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // The overlay only records 2D calls, so it has to run before the 2D pass draws the list, and
  // after the 3D passes whose counts it prints.
  if (debugOverlay_) DrawOverlay(width, height);
  gpu_->draw2D.Draw(*draw2D_, cover.value_or(0), textures_, width, height, stats_);
  gpu_->draw2D.EndFrame();
  gpu_->textures.Purge();
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  return true;
}

void Renderer::DrawOverlay(int width, int height) {
  std::vector<std::string> lines;
  if (Engine* e = Engine::Current()) {
    const FrameStats& work = e->frameStats();
    const FrameStats& interval = e->intervalStats();
    double gap = interval.Median();
    lines.push_back(fmt::format("frame {:.1f} ms, p95 {:.1f} ms", work.Median(), work.Percentile(0.95)));
    // A median interval of 20 ms reads as 50 fps; with no time measured yet it shows 0 instead of
    // dividing by zero.
    lines.push_back(fmt::format("interval {:.1f} ms ({:.0f} fps), p95 {:.1f} ms", gap, gap > 0 ? 1000.0 / gap : 0.0,
                                interval.Percentile(0.95)));
    lines.push_back(fmt::format("objects {}", e->world().objectCount()));
  }
  for (auto& [label, value] : overlayStats_) lines.push_back(fmt::format("{} {}", label, value ? value() : ""));
  // The 2D list's own calls are not known yet: count the 3D ones and the overlay's.
  lines.push_back(fmt::format("draw calls {} + 2D", stats_.drawCalls));
  lines.push_back(fmt::format("meshes {} / shadow casters {} / particles {}", stats_.meshesDrawn,
                              stats_.shadowCasters, stats_.particlesDrawn));
  // Text scales with the window but never drops below 14: a height of 1080 gives 18, while 720
  // would give 12 and so uses 14.
  const float size = std::max(14.0f, height / 60.0f), pad = size * 0.5f, lineH = size * 1.3f;
  Draw2D& d = *draw2D_;
  // As wide as its widest line, so no line runs past the panel's edge.
  float widest = size * 10;
  for (const std::string& line : lines) widest = std::max(widest, d.MeasureText(line, size).x);
  // y grows upwards, so the panel hangs from a top edge one pad below the window's. At height 1080
  // with two lines, size 18 and pad 9, it is 64.8 high and spans y from 1006.2 to 1071.
  Rect2D panel{pad, height - pad - lineH * lines.size() - pad * 2, std::min(width - 2 * pad, widest + 2 * pad),
               lineH * lines.size() + pad * 2};
  d.Rect(panel, Color(0, 0, 0, 0.55f), pad);
  TextStyle style;
  style.size = size;
  style.align = TextAlign::Left;
  style.wrap = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A row's y is its lower edge, hence i + 1: the first line ends up at the top.
    Rect2D row{panel.x + pad, panel.yMax() - pad - lineH * (i + 1), panel.width - 2 * pad, lineH};
    d.Text(row, lines[i], style);
  }
}

// Returns RGBA rows from top to bottom, read from the framebuffer bound for reading. The result is
// empty if either size is zero or negative, and all zeros when no context is current.
std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
  if (rgba.empty() || !render::GlDevice::AnyContextCurrent()) return rgba;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's first row is the bottom one.
  std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<uint8_t> row(stride);
  // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
  // the middle row stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + y * stride;
    uint8_t* b = rgba.data() + (height - 1 - y) * stride;
    std::copy(a, a + stride, row.data());
    std::copy(b, b + stride, a);
    std::copy(row.data(), row.data() + stride, b);
  }
  return rgba;
}

bool Renderer::SaveScreenshot(const std::string& path, int width, int height) const {
  if (!render::GlDevice::AnyContextCurrent()) {
    Log::Error("RENDER: screenshot '{}' not written: no GL context is current", path);
    return false;
  }
  std::vector<uint8_t> rgba = ReadPixels(width, height);
  // The picture as the screen shows it: a transparent clear colour is black there.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("RENDER: screenshot '{}' not written ({} x {}): cannot write the file", path, width, height);
    return false;
  }
  Log::Info("RENDER: screenshot written to '{}' ({} x {})", path, width, height);
  return true;
}

}  // namespace engine
