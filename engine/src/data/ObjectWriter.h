#pragma once
#include <string>
#include <vector>

#include "data/JsonValue.h"

namespace engine {

class GameObject;

/// The JSON description of `obj` and its subtree, in the form ObjectReader reads.
/// References are written as paths inside the trees of `roots`.
Json WriteObject(const GameObject* obj, const std::string& file, const std::vector<GameObject*>& roots);

}  // namespace engine
