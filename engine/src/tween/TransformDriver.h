#pragma once
#include <cstdint>

#include "engine/Object.h"
#include "tween/TweenDriver.h"

namespace engine {

class Transform;

/// World position, local position or local scale of a GameObject's transform, whole or
/// some axes; axes outside the mask keep whatever value they have at each write.
class TransformDriver final : public TweenDriver {
 public:
  enum class Channel : uint8_t { Position, LocalPosition, LocalScale };
  static constexpr uint8_t kAllAxes = 0b111;

  TransformDriver(ObjectId gameObject, Channel channel, uint8_t axes, const Vec3& end)
      : object_(gameObject), channel_(channel), axes_(axes), end_(end) {}

  bool Capture(bool relative) override;
  bool Apply(float t) override;

 private:
  Transform* Resolve() const;
  Vec3 Read(const Transform& t) const;
  void Write(Transform& t, const Vec3& v) const;

  ObjectId object_;
  Channel channel_;
  uint8_t axes_;
  Vec3 start_{0, 0, 0};
  Vec3 end_;
};

}  // namespace engine
