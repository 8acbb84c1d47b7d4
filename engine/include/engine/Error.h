#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Raised by the engine when game code misuses it (an empty handle, a missing
/// component, a failed parse). The frame catches it at the callback boundary.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine

namespace engine {

class Object;

/// Logs one error line naming the object, the component and the callback that raised.
void ReportCallbackError(const Object* owner, const char* callback, const char* what);

/// The error boundary around one callback: nothing escapes it, the frame goes on.
template <class F>
void Guarded(const Object* owner, const char* callback, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportCallbackError(owner, callback, e.what());
  } catch (...) {
    ReportCallbackError(owner, callback, "unknown exception");
  }
}

}  // namespace engine
