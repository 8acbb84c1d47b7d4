#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleRenderer.h"
#include "engine/World.h"
#include "render/FrameView.h"

namespace engine::render {

void SceneContents::Gather(World& world) {
  meshes.clear();
  particles.clear();
  light = nullptr;
  for (GameObject* root : world.roots()) {
    if (root->isPrototype()) continue;
    root->VisitTree(false, [&](GameObject* o) {
      if (o->IsPendingDestroy()) return;
      for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) meshes.push_back(m);
        else if (auto* p = dynamic_cast<ParticleRenderer*>(c.get())) particles.push_back(p);
        else if (auto* l = dynamic_cast<Light*>(c.get()); l && !light) light = l;
      }
    });
  }
}

}  // namespace engine::render
