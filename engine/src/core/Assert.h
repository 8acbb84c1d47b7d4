#pragma once
// Invariants of the engine's own bookkeeping. A broken one means an engine fault, not bad game
// data, so the dev build stops right there with the reason; release builds compile the check out.

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line);
}

#ifndef NDEBUG
#define ENGINE_ASSERT(cond, why) \
  ((cond) ? static_cast<void>(0) : ::engine::detail::AssertFailed(#cond, why, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(cond, why) static_cast<void>(0)
#endif
