#pragma once
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;

/// How a copied tree joins the world: as a template prototype, or detached (in the
/// scene but without callbacks until EnterScene).
enum class CopyMode { Prototype, Detached };

/// Copies `src`'s tree under `parent` and remaps its internal references; does not enter
/// the scene. The copy's root is named `rootName`.
GameObject* CopyTree(const GameObject* src, Transform* parent, CopyMode mode, std::string rootName, World& world);

}  // namespace engine
