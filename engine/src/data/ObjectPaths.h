#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Paths between objects of one file (a template or a scene). "." is the object itself,
// "A/B" walks down by child names (the first child of a name), ".." goes up, and a
// leading "/" starts above the file's roots, so "/Player/Hand" names a root's child and
// "../Other" from a root names another root.

/// The object `path` leads to from `from`, or null when it leads nowhere.
GameObject* ResolveObjectPath(GameObject* from, std::string_view path, const std::vector<GameObject*>& roots);
/// The relative path from `from` to `to`, or nothing when `to` is outside the roots' trees.
std::optional<std::string> PathBetween(const GameObject* from, const GameObject* to,
                                       const std::vector<GameObject*>& roots);

}  // namespace engine
