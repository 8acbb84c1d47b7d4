#include "world/Wall.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void Wall::Init() {
  if (!render) render = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!render) {
    engine::Log::Error("Wall: {} has no MeshRenderer to take the theme's material", gameObject()->name());
    return;
  }
  // A theme material missing from the storage has been reported; the piece keeps its own.
  if (engine::Material* mat = Managers::Resource().GetWallMaterial()) render->SetSharedMaterial(mat);
}
