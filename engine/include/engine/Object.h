#pragma once
#include <cstdint>
#include <functional>

namespace engine {

/// Slot index plus generation: a stale id is detected instead of dangling. 0/0 is null.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool isNull() const { return generation == 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

/// Base of everything game code may hold a handle to: scene objects, components, assets.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }

  /// The live object behind an id, or null once it was destroyed.
  static Object* Resolve(ObjectId id);
  /// Number of live objects (for the debug overlay and benchmarks).
  static std::size_t LiveCount();

 private:
  ObjectId id_;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  std::size_t operator()(engine::ObjectId id) const noexcept {
    return (static_cast<std::size_t>(id.index) << 32) ^ id.generation;
  }
};
