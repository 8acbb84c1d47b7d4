#pragma once
// One registration function per engine area. To add your area's types:
//   1. declare `void RegisterXxxTypes(Registry& r);` below,
//   2. define it in your area's sources (e.g. engine/src/physics/PhysicsTypes.cpp):
//        void RegisterPhysicsTypes(Registry& r) { r.Component<Rigidbody>("Rigidbody").Field("mass", &Rigidbody::mass); }
//   3. add one call line to RegisterEngineTypes in engine/src/data/EngineTypes.cpp.
namespace engine {

class Registry;

/// Core components: MeshFilter, Camera, and the enums they use.
void RegisterCoreTypes(Registry& r);
/// Data-given listeners and operation arguments (PersistentCall, OperationArg).
void RegisterOperationTypes(Registry& r);
/// Animator, Animation (clip animation), ParticleSystem, VirtualCamera, CameraBrain and their enums and records.
void RegisterAnimTypes(Registry& r);
/// AudioSource and AudioListener.
void RegisterAudioTypes(Registry& r);
/// MeshRenderer (materials by asset name), Light, ParticleRenderer and ParticleBlend.
void RegisterRenderTypes(Registry& r);

/// UI components (RectTransform, Canvas, CanvasScaler, GraphicRaycaster, EventSystem, Image, Text, Button,
/// Slider), their enums and listener records.
void RegisterUiTypes(Registry& r);
/// Rigidbody, BoxCollider, SphereCollider and CapsuleCollider.
void RegisterPhysicsTypes(Registry& r);

}  // namespace engine
