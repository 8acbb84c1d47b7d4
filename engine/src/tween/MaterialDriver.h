#pragma once
#include <string>

#include "engine/Object.h"
#include "tween/TweenDriver.h"

namespace engine {

class Material;

/// The main colour's alpha of a material, or one of its named float properties.
class MaterialDriver final : public TweenDriver {
 public:
  /// An empty property name tweens the main colour's alpha.
  MaterialDriver(ObjectId material, std::string property, float end)
      : material_(material), property_(std::move(property)), end_(end) {}

  bool Capture(bool relative) override;
  bool Apply(float t) override;

 private:
  Material* Resolve() const;

  ObjectId material_;
  std::string property_;
  float start_ = 0;
  float end_;
};

}  // namespace engine
