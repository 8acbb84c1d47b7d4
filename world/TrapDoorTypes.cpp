// Data names of the traps, the sliding door and the named marker.
#include "engine/Registry.h"
#include "game/GameLibrary.h"
#include "world/AutoDoor.h"
#include "world/HoleTrap.h"
#include "world/SavableObject.h"
#include "world/Trap.h"

namespace smashroom {

void RegisterTrapDoorTypes(engine::Registry& r) {
  // Clip data reaches SetTrapReload through this string; if the two stop matching, a sprung trap
  // stays spent until it is enabled again.
  r.Component<Trap>("Trap")
      .Field("isTrapReady", &Trap::isTrapReady)
      .Field("trapType", &Trap::trapType)
      .Operation("SetTrapReload", &Trap::SetTrapReload);
  // Base<Trap>() ties HoleTrap to the registration above, so the names of Trap are not repeated
  // here.
  r.Component<HoleTrap>("HoleTrap").Base<Trap>();
  r.Component<AutoDoor>("AutoDoor")
      .Field("l_Door", &AutoDoor::l_Door)
      .Field("r_Door", &AutoDoor::r_Door)
      .Field("l_Origin", &AutoDoor::l_Origin)
      .Field("r_Origin", &AutoDoor::r_Origin);
  r.Component<SavableObject>("SavableObject").Field("_name", &SavableObject::_name);
}

}  // namespace smashroom
