#pragma once
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"

namespace engine {

class Material;
class Object;
class Transform;

/// Makers of tweens on the current engine. A tween advances in the animation step of
/// the frame by the frame's duration; one made before that step advances in the same
/// frame, one made during it (from a clip event or a tween callback) first advances in
/// the next frame. Tweens run whether or not their target's object is active, and die
/// silently when their target is destroyed. Start values are read when the tween
/// starts playing, after its delay. A null transform or material raises EngineError.
namespace Tweens {

// Values through a getter and a setter. With a target, the tween dies with it before
// either is called again, so they may capture the target's raw pointer; this is how
// other subsystems add tweens of their own types (UI image and text fades).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
Tween To(const Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration);
Tween To(const Object* target, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
         float duration);
Tween To(const Object* target, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
         float duration);
Tween To(const Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         float duration);

// Transforms; the target is the transform's GameObject. One-axis tweens write only
// their axis, so other code may move the rest meanwhile.
Tween Move(Transform* transform, const Vec3& end, float duration);
Tween MoveX(Transform* transform, float end, float duration);
Tween MoveY(Transform* transform, float end, float duration);
Tween MoveZ(Transform* transform, float end, float duration);
Tween LocalMove(Transform* transform, const Vec3& end, float duration);
Tween LocalMoveX(Transform* transform, float end, float duration);
Tween LocalMoveY(Transform* transform, float end, float duration);
Tween LocalMoveZ(Transform* transform, float end, float duration);
Tween Scale(Transform* transform, const Vec3& end, float duration);
Tween Scale(Transform* transform, float uniformEnd, float duration);
Tween ScaleX(Transform* transform, float end, float duration);
Tween ScaleY(Transform* transform, float end, float duration);
Tween ScaleZ(Transform* transform, float end, float duration);

// Materials; the target is the material.
/// The alpha of the main colour.
Tween Fade(Material* material, float endAlpha, float duration);
/// A named float property such as "_Fadeness".
Tween Float(Material* material, std::string property, float end, float duration);

/// An empty sequence to fill with Append, Join, Insert, intervals and callbacks.
::engine::Sequence Sequence();

/// Kills every tween whose target is `target` and returns how many: loose tweens and
/// sequences whole; a tween of it inside a sequence of another target leaves that
/// sequence, which plays on. With complete each first jumps to its end value and runs
/// its complete callbacks, in the order they were made; tweens made by those callbacks
/// are left alone.
int Kill(const Object* target, bool complete = false);
/// The tweens of the transform's GameObject.
int Kill(const Transform* transform, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object* target);
/// Live tweens and sequences (nested ones included).
int ActiveCount();

}  // namespace Tweens
}  // namespace engine
