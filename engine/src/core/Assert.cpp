/*
 * Reports a broken invariant on stderr and ends the process; the flush comes first because abort
 * need not do it.
 */
#include "core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* condition, const char* why, const char* file, int line) {
  std::fprintf(stderr, "ENGINE_ASSERT failed at %s:%d: %s (%s)\n", file, line, why, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine::detail
