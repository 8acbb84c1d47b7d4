#pragma once

namespace engine {
class Registry;
}

namespace smashroom {

/// Registers the framework's data names: its enums, the hub, the scene scripts, pooling and
/// the asset storage. Called once from the game's type registration.
void RegisterFrameworkTypes(engine::Registry& r);

}  // namespace smashroom
