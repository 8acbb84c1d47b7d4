#include "world/Floor.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void Floor::Init() {
  if (!render) render = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!render) {
    engine::Log::Error("Floor: {} has no MeshRenderer to take the theme's material", gameObject()->name());
    return;
  }
  // A theme material missing from the storage has been reported; the piece keeps its own.
  if (engine::Material* mat = Managers::Resource().GetFloorMaterial()) render->SetSharedMaterial(mat);
}
