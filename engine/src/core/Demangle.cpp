/*
 * Turns compiler type names into readable ones, falling back to the raw name when demangling
 * fails.
 */
#include "core/Demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine::detail {

std::string Demangle(const char* mangled) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

std::string ShortTypeName(const char* mangled) {
  std::string n = Demangle(mangled);
  if (auto p = n.rfind("::"); p != std::string::npos) n = n.substr(p + 2);
  return n;
}

}  // namespace engine::detail
