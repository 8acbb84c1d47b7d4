#include "render/FrameFence.h"

namespace engine::render {

namespace {
constexpr GLuint64 kMaxWaitNanos = 1'000'000'000;
}  // namespace

FrameFence::~FrameFence() {
  // With the window gone first, the fence went with its context.
  if (fence_ && device_.isCurrent()) glDeleteSync(fence_);
}

void FrameFence::WaitPrevious() {
  if (!fence_) return;
  glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, kMaxWaitNanos);
  glDeleteSync(fence_);
  fence_ = nullptr;
}

void FrameFence::Mark() {
  if (fence_) glDeleteSync(fence_);
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace engine::render
