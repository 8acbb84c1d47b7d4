/*
 * Gives game code its functions for making, killing and counting tweens. The makers check their
 * arguments, wrap the value in a driver and pass it to the engine's TweenSystem, which returns the
 * handle; a bad argument or a missing engine throws EngineError. No start value is read here, as
 * the driver captures it once the tween starts playing. The kill and query functions look for an
 * existing system and answer 0 or false without one.
 */
#include "engine/Tweens.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "tween/MaterialDriver.h"
#include "tween/TransformDriver.h"
#include "tween/TweenSystem.h"

namespace engine::Tweens {

namespace {
using Channel = TransformDriver::Channel;
// One bit per axis. The single-axis functions pass one bit and put their value in the matching
// component of end: MoveX to 5 sends kX with {5, 0, 0}.
constexpr uint8_t kX = 0b001, kY = 0b010, kZ = 0b100, kXYZ = TransformDriver::kAllAxes;

TweenSystem& System() {
  TweenSystem* sys = TweenSystem::Current();
  if (!sys) throw EngineError("tweens need a running engine");
  return *sys;
}

template <class T>
Tween Value(const Object* target, std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  // Checked now so the error surfaces at the faulty call; an empty std::function would otherwise
  // throw only when the tween first reads or writes its value.
  if (!getter || !setter) throw EngineError("tween getter or setter is empty");
  // Without a target the id is null, which the system takes as nothing to guard: the tween runs
  // until it ends or is killed, so whatever the getter and setter capture must live that long.
  return System().Create(std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end),
                         target ? target->id() : ObjectId{}, duration);
}

Tween OfTransform(const char* what, Transform* transform, Channel channel, uint8_t axes, const Vec3& end,
                  float duration) {
  if (!transform) throw EngineError(fmt::format("{} on an empty transform", what));
  // The game object's id, not the transform's, serves as the target, so killing by game object
  // also ends its transform tweens.
  ObjectId object = transform->gameObject()->id();
  return System().Create(std::make_unique<TransformDriver>(object, channel, axes, end), object, duration);
}

Tween OfMaterial(const char* what, Material* material, std::string property, float end, float duration) {
  // Tested before the call below, which reads the material's id for both the driver and the
  // target.
  if (!material) throw EngineError(fmt::format("{} on an empty material", what));
  return System().Create(std::make_unique<MaterialDriver>(material->id(), std::move(property), end), material->id(),
                         duration);
}
}  // namespace

Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return Value<float>(nullptr, std::move(g), std::move(s), end, d);
}
Tween To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
  return Value<Vec2>(nullptr, std::move(g), std::move(s), end, d);
}
Tween To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) {
  return Value<Vec3>(nullptr, std::move(g), std::move(s), end, d);
}
Tween To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return Value<Color>(nullptr, std::move(g), std::move(s), end, d);
}
// With a target, the tween ends once that object is gone, before the getter or setter is called
// again, and Kill on the object finds it.
Tween To(const Object* target, std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return Value<float>(target, std::move(g), std::move(s), end, d);
}
Tween To(const Object* target, std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
  return Value<Vec2>(target, std::move(g), std::move(s), end, d);
}
Tween To(const Object* target, std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) {
  return Value<Vec3>(target, std::move(g), std::move(s), end, d);
}
Tween To(const Object* target, std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return Value<Color>(target, std::move(g), std::move(s), end, d);
}

Tween Move(Transform* t, const Vec3& end, float d) { return OfTransform("Move", t, Channel::Position, kXYZ, end, d); }
Tween MoveX(Transform* t, float end, float d) {
  return OfTransform("MoveX", t, Channel::Position, kX, {end, 0, 0}, d);
}
Tween MoveY(Transform* t, float end, float d) {
  return OfTransform("MoveY", t, Channel::Position, kY, {0, end, 0}, d);
}
Tween MoveZ(Transform* t, float end, float d) {
  return OfTransform("MoveZ", t, Channel::Position, kZ, {0, 0, end}, d);
}
Tween LocalMove(Transform* t, const Vec3& end, float d) {
  return OfTransform("LocalMove", t, Channel::LocalPosition, kXYZ, end, d);
}
Tween LocalMoveX(Transform* t, float end, float d) {
  return OfTransform("LocalMoveX", t, Channel::LocalPosition, kX, {end, 0, 0}, d);
}
Tween LocalMoveY(Transform* t, float end, float d) {
  return OfTransform("LocalMoveY", t, Channel::LocalPosition, kY, {0, end, 0}, d);
}
Tween LocalMoveZ(Transform* t, float end, float d) {
  return OfTransform("LocalMoveZ", t, Channel::LocalPosition, kZ, {0, 0, end}, d);
}
Tween Scale(Transform* t, const Vec3& end, float d) {
  return OfTransform("Scale", t, Channel::LocalScale, kXYZ, end, d);
}
Tween Scale(Transform* t, float end, float d) {
  return OfTransform("Scale", t, Channel::LocalScale, kXYZ, {end, end, end}, d);
}
Tween ScaleX(Transform* t, float end, float d) {
  return OfTransform("ScaleX", t, Channel::LocalScale, kX, {end, 0, 0}, d);
}
Tween ScaleY(Transform* t, float end, float d) {
  return OfTransform("ScaleY", t, Channel::LocalScale, kY, {0, end, 0}, d);
}
Tween ScaleZ(Transform* t, float end, float d) {
  return OfTransform("ScaleZ", t, Channel::LocalScale, kZ, {0, 0, end}, d);
}

Tween Fade(Material* material, float endAlpha, float d) { return OfMaterial("Fade", material, {}, endAlpha, d); }
Tween Float(Material* material, std::string property, float end, float d) {
  // Comes before the material check, so a call that is wrong in both ways reports the name.
  if (property.empty()) throw EngineError("Float tween without a property name");
  return OfMaterial("Float", material, std::move(property), end, d);
}

::engine::Sequence Sequence() { return System().CreateSequence(); }

int Kill(const Object* target, bool complete) {
  TweenSystem* sys = Engine::Current() ? Engine::Current()->FindSystem<TweenSystem>() : nullptr;
  return sys && target ? sys->KillTarget(target->id(), complete) : 0;
}
// Goes through the game object because OfTransform stores that id as the target.
int Kill(const Transform* transform, bool complete) {
  return transform ? Kill(transform->gameObject(), complete) : 0;
}
// The count covers top-level tweens only: a sequence holding two tweens returns 1, though all
// three end.
int KillAll(bool complete) {
  TweenSystem* sys = Engine::Current() ? Engine::Current()->FindSystem<TweenSystem>() : nullptr;
  return sys ? sys->KillAll(complete) : 0;
}
// Compares with the stored target id, so transform tweens are found by passing their game object.
// Paused tweens count too, as do finished ones kept alive.
bool IsTweening(const Object* target) {
  TweenSystem* sys = Engine::Current() ? Engine::Current()->FindSystem<TweenSystem>() : nullptr;
  return sys && target && sys->IsTweening(target->id());
}
// Nested tweens are included, so a sequence holding two tweens counts as 3.
int ActiveCount() {
  TweenSystem* sys = Engine::Current() ? Engine::Current()->FindSystem<TweenSystem>() : nullptr;
  return sys ? sys->activeCount() : 0;
}

}  // namespace engine::Tweens
