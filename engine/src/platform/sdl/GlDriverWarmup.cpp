#include "platform/sdl/GlDriverWarmup.h"

#include <mutex>
#include <string>
#include <thread>

#ifdef __linux__
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace engine {

#ifdef __linux__
namespace {

// Mesa keeps every hardware and software driver in one library under several names, so
// loading the software one maps the library the context will use whichever name it asks for.
constexpr const char* kDriverDirs[] = {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                                       "/usr/lib64/dri", "/usr/lib/dri"};

void LoadDriverLibraries() {
  for (const char* lib : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1"}) dlopen(lib, RTLD_NOW | RTLD_GLOBAL);
  for (const char* dir : kDriverDirs) {
    std::string path = std::string(dir) + "/swrast_dri.so";
    if (access(path.c_str(), R_OK) == 0 && dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return;
  }
}

}  // namespace

void WarmUpGlDriver() {
  static std::once_flag started;
  // The handles stay open on purpose: the driver lives as long as the process anyway.
  std::call_once(started, [] { std::thread(LoadDriverLibraries).detach(); });
}
#else
void WarmUpGlDriver() {}
#endif

}  // namespace engine
