/*
 * Registers the animation, particle and virtual camera types with the registry, tying text names
 * to C++ members, accessors and enumerators. A single call does it all, in groups: the animation
 * players, then particles, then cameras. Within the particle and camera groups, enums and records
 * come before the component whose settings they describe; keep that order when adding a type. A
 * member added to one of these classes is not registered here until it gets its own entry.
 */
#include "data/EngineRegistrations.h"
#include "engine/Animator.h"
#include "engine/CameraBrain.h"
#include "engine/ClipAnimation.h"
#include "engine/ParticleSystem.h"
#include "engine/Registry.h"
#include "engine/VirtualCamera.h"

namespace engine {

void RegisterAnimTypes(Registry& r) {
  r.Component<Animator>("Animator").Field("controller", &Animator::controller).Field("speed", &Animator::speed);
  // The registered name is "Animation" while the class is ClipAnimation, so look this component up
  // by the text and not by the class name.
  r.Component<ClipAnimation>("Animation")
      .Field("clip", &ClipAnimation::clip)
      .Field("clips", &ClipAnimation::clips)
      .Field("playAutomatically", &ClipAnimation::playAutomatically);

  // The texts are written out separately from the enumerators, so renaming an enumerator in C++
  // leaves its registered text as it was. A new enumerator needs its own pair here.
  r.Enum<ParticleShape>("ParticleShape", {{"Cone", ParticleShape::Cone},
                                          {"Sphere", ParticleShape::Sphere},
                                          {"Hemisphere", ParticleShape::Hemisphere}});
  r.Enum<ParticleStopAction>("ParticleStopAction", {{"None", ParticleStopAction::None},
                                                    {"Callback", ParticleStopAction::Callback},
                                                    {"Disable", ParticleStopAction::Disable},
                                                    {"Destroy", ParticleStopAction::Destroy}});
  r.Enum<ParticleSpace>("ParticleSpace", {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
  // A plain value type rather than a component: a time and a count, registered before the
  // ParticleSystem that has `bursts`.
  r.Record<ParticleBurst>("ParticleBurst").Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
  r.Component<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
      .Field("colorOverLifeStart", &ParticleSystem::colorOverLifeStart)
      .Field("colorOverLifeEnd", &ParticleSystem::colorOverLifeEnd)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("stopAction", &ParticleSystem::stopAction);

  // `priority` is registered with a getter and a setter, so a write goes through SetPriority; the
  // other entries point straight at their members. Turning it into a Field would bypass whatever
  // the setter does.
  r.Component<VirtualCamera>("VirtualCamera")
      .Property("priority", &VirtualCamera::priority, &VirtualCamera::SetPriority)
      .Field("follow", &VirtualCamera::follow)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("noiseProfile", &VirtualCamera::noiseProfile)
      .Field("amplitudeGain", &VirtualCamera::amplitudeGain)
      .Field("frequencyGain", &VirtualCamera::frequencyGain);
  r.Enum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", CameraBlendStyle::Cut},
                                                {"EaseInOut", CameraBlendStyle::EaseInOut},
                                                {"EaseIn", CameraBlendStyle::EaseIn},
                                                {"EaseOut", CameraBlendStyle::EaseOut},
                                                {"HardIn", CameraBlendStyle::HardIn},
                                                {"HardOut", CameraBlendStyle::HardOut},
                                                {"Linear", CameraBlendStyle::Linear}});
  // One from/to pair with its own style and time, registered ahead of CameraBrain, which has
  // `customBlends` beside its general `blendStyle` and `blendTime`.
  r.Record<CameraBlendRule>("CameraBlendRule")
      .Field("from", &CameraBlendRule::from)
      .Field("to", &CameraBlendRule::to)
      .Field("style", &CameraBlendRule::style)
      .Field("time", &CameraBlendRule::time);
  r.Component<CameraBrain>("CameraBrain")
      .Field("blendStyle", &CameraBrain::blendStyle)
      .Field("blendTime", &CameraBrain::blendTime)
      .Field("customBlends", &CameraBrain::customBlends)
      .Field("cameraActivated", &CameraBrain::cameraActivated);
}

}  // namespace engine
