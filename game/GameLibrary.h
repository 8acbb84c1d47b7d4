#pragma once

namespace engine {
class Registry;
}

namespace smashroom {

/// Registers every game type (components, records, data assets, enums) with the engine's
/// registry, so scenes, templates and data assets can name them. Runs once; later calls are free.
void RegisterGameTypes();

// One registration function per game folder; each folder defines its own and adds one call
// line to RegisterGameTypes in game/GameLibrary.cpp (the framework declares its own, in
// framework/FrameworkTypes.h).
void RegisterGameFlowTypes(engine::Registry& r);
void RegisterSmashTypes(engine::Registry& r);
void RegisterPlayerTypes(engine::Registry& r);
void RegisterCameraTypes(engine::Registry& r);
void RegisterEnemyTypes(engine::Registry& r);
void RegisterUiTypes(engine::Registry& r);
void RegisterTrapDoorTypes(engine::Registry& r);
void RegisterContentTypes(engine::Registry& r);

}  // namespace smashroom
