#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Template.h"

namespace engine {

/// Deep copy of `original` (a template's prototype or any scene object) and everything
/// below it: own active flags, tags, layers, local transforms, components with their
/// enabled flags and registered field values. Handles to objects and components inside
/// the copied tree point to the copy's counterparts; handles to anything else (assets,
/// objects outside the tree) are shared. The copy then enters the scene, and the creation
/// callbacks of its components active in the hierarchy run before this returns.
/// Named `name`, or the original's name when empty. Null when `original` is null.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, std::string name = {});
/// Copy of a template's prototype, named after the template unless `name` is given.
GameObject* Instantiate(const Template* original, Transform* parent = nullptr, std::string name = {});
/// Copy of the template of that name from the current engine's assets; null (and one
/// log line) when there is none.
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);

}  // namespace engine
