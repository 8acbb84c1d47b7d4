#include <typeinfo>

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
      if (o->isPendingDestroy()) return;
      // By exact type: these classes have no subclasses, and a type compare costs a
      // fraction of a cast over every component of every object each frame.
      for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        const std::type_info& type = typeid(*c);
        if (type == typeid(MeshRenderer)) meshes.push_back(static_cast<MeshRenderer*>(c.get()));
        else if (type == typeid(ParticleRenderer)) particles.push_back(static_cast<ParticleRenderer*>(c.get()));
        else if (type == typeid(Light) && !light) light = static_cast<Light*>(c.get());
      }
    });
  }
}

}  // namespace engine::render
