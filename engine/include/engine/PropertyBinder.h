#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class GameObject;

/// How a property's values blend during a cross-fade.
enum class AnimValueType {
  Float,     // x
  Vector,    // x y z (w)
  Rotation,  // a quaternion x y z w; keys may be written as 3 Euler degrees
  Color,     // r g b a
  Bool,      // x: 0 or 1; never interpolated
};

/// One property of one object, bound once and then read and written every frame.
/// Implementations hold handles, never raw pointers, to what they act on.
class AnimatedProperty {
 public:
  virtual ~AnimatedProperty() = default;
  /// False when the target is gone or cannot be read.
  virtual bool Get(Vec4& value) const = 0;
  virtual void Set(const Vec4& value) = 0;
};

/// Knows how to animate one named property (a track kind). The set is open: an area
/// such as the UI toolkit registers its own ("image.color", "rect.anchoredPosition").
struct PropertyBinder {
  AnimValueType type = AnimValueType::Float;
  int width = 1;  // numbers per key
  /// The accessor on `target`; null when the object lacks what the property needs
  /// (no renderer for a material colour, ...). `argument` is the text after ':' in
  /// "material.float:_Fadeness", empty otherwise.
  std::function<std::unique_ptr<AnimatedProperty>(GameObject& target, const std::string& argument)> bind;
};

/// Track kinds by name. Built in: "localPosition", "localRotation", "localScale" and
/// "active"; the renderer adds "material.color" and "material.float:<name>". A suffix
/// .x .y .z .w (or .r .g .b .a) animates one number of a vector or colour property.
class PropertyBinders {
 public:
  /// Adds or replaces a binder.
  static void Register(std::string name, PropertyBinder binder);
  /// The binder for a track property (with the suffix and argument rules applied);
  /// component is -1 for the whole value or 0..3 for one number.
  static const PropertyBinder* Find(std::string_view property, int& component, std::string& argument);
};

}  // namespace engine
