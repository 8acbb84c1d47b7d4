// Data names of the breakable world's types: templates and scenes use them.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "world/BrokenObject.h"
#include "world/BrokenParts.h"
#include "world/Floor.h"
#include "world/ParticleController.h"
#include "world/SmashDemo.h"
#include "world/Top.h"
#include "world/Wall.h"

namespace smashroom {

// Each string is the name that templates and scenes use, bound to a C++ member by pointer: a
// member can be renamed freely, but a changed string no longer matches existing data.
void RegisterSmashTypes(engine::Registry& r) {
  r.Component<BrokenObject>("BrokenObject")
      .Field("camShakeValues", &BrokenObject::camShakeValues)
      .Field("maxHp", &BrokenObject::maxHp)
      .Field("colorChange", &BrokenObject::colorChange)
      .Field("brokenMaterial", &BrokenObject::brokenMaterial)
      .Field("rigid", &BrokenObject::rigid)
      .Field("coll", &BrokenObject::coll);
  r.Component<BrokenParts>("BrokenParts").Field("brokenMaterial", &BrokenParts::brokenMaterial);
  r.Component<Floor>("Floor").Field("render", &Floor::render);
  // Data may leave render empty: Wall::Init then looks for a MeshRenderer on the same object.
  r.Component<Wall>("Wall").Field("render", &Wall::render);
  // No fields are exposed, because Top::Init resets isHide and takes mat from the renderer when
  // the piece is placed.
  r.Component<Top>("Top");
  r.Component<ParticleController>("ParticleController");
  r.Component<SmashDemo>("SmashDemo")
      .Field("props", &SmashDemo::props)
      .Field("spacing", &SmashDemo::spacing)
      .Field("sweepSpeed", &SmashDemo::sweepSpeed)
      .Field("weaponHeight", &SmashDemo::weaponHeight)
      .Field("hitPoints", &SmashDemo::hitPoints)
      .Field("restSeconds", &SmashDemo::restSeconds);
}

}  // namespace smashroom
