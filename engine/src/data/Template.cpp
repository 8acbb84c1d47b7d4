#include "engine/Template.h"

#include "engine/World.h"

namespace engine {

Template::~Template() {
  // The prototype goes with its asset; when the world went first it is already gone.
  if (GameObject* r = root_.Get()) r->world()->DestroyImmediate(r);
}

}  // namespace engine
