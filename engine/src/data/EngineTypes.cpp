/*
 * Describes engine types to the shared Registry, so that values can be read and written by name.
 * RegisterEngineTypes is the entry: its first call passes the one registry through the area
 * functions in turn, RegisterCoreTypes among them.
 */
#include "data/EngineRegistrations.h"
#include "engine/Camera.h"
#include "engine/MeshFilter.h"
#include "engine/Registry.h"

namespace engine {

void RegisterCoreTypes(Registry& r) {
  // These strings are the names ReadEnum accepts and WriteValue writes, so renaming one breaks
  // files that use it.
  r.Enum<PrimitiveMesh>("PrimitiveMesh", {{"None", PrimitiveMesh::None},
                                          {"Cube", PrimitiveMesh::Cube},
                                          {"RoundedBox", PrimitiveMesh::RoundedBox},
                                          {"Sphere", PrimitiveMesh::Sphere},
                                          {"Cylinder", PrimitiveMesh::Cylinder},
                                          {"Capsule", PrimitiveMesh::Capsule},
                                          {"Cone", PrimitiveMesh::Cone},
                                          {"Plane", PrimitiveMesh::Plane},
                                          {"Quad", PrimitiveMesh::Quad}});
  r.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
  r.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor);
}

// A registration that throws leaves the static unset, so the next call repeats the whole list. No
// area function may call back into this one while it runs.
void RegisterEngineTypes() {
  // Runs once; later calls are free. Each engine area adds one line here.
  static const bool kDone = [] {
    Registry& r = Registry::Instance();
    RegisterCoreTypes(r);
    RegisterOperationTypes(r);
    RegisterAnimTypes(r);
    RegisterAudioTypes(r);
    RegisterRenderTypes(r);
    RegisterUiTypes(r);
    RegisterPhysicsTypes(r);
    return true;
  }();
  (void)kDone;
}

}  // namespace engine
