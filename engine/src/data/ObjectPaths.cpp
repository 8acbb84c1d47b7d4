/*
 * Turns slash-separated paths into objects and pairs of objects back into paths, within the set of
 * roots the caller passes. Both directions treat the roots as children of one unnamed level: a
 * null node while walking, and chains with nothing in common while comparing. Nothing is kept
 * between calls, so a path means what the names and parents say at that moment.
 */
#include "data/ObjectPaths.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

namespace {

bool IsRoot(const GameObject* o, const std::vector<GameObject*>& roots) {
  return std::find(roots.begin(), roots.end(), o) != roots.end();
}

// The chain from `o` up to its file root (o first), or empty when o is outside every root.
std::vector<const GameObject*> Chain(const GameObject* o, const std::vector<GameObject*>& roots) {
  std::vector<const GameObject*> chain;
  for (; o; o = o->parent()) {
    chain.push_back(o);
    if (IsRoot(o, roots)) return chain;
  }
  return {};
}

}  // namespace

GameObject* ResolveObjectPath(GameObject* from, std::string_view path, const std::vector<GameObject*>& roots) {
  GameObject* node = from;  // null = above the roots
  if (!path.empty() && path.front() == '/') {
    node = nullptr;
    path.remove_prefix(1);
  }
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty segments count for nothing, so "A//B" and "A/B/" lead where "A/B" does.
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (!node) return nullptr;
      node = IsRoot(node, roots) ? nullptr : node->parent();
      continue;
    }
    GameObject* next = nullptr;
    if (!node) {
      for (GameObject* r : roots)
        if (r->name() == seg) {
          next = r;
          break;
        }
    } else {
      for (Transform* c : node->transform()->children())
        if (c->gameObject()->name() == seg) {
          next = c->gameObject();
          break;
        }
    }
    if (!next) return nullptr;
    node = next;
  }
  // A path that ends above the roots, such as "/" or ".." from a root, gives null just like one
  // that leads nowhere.
  return node;
}

std::optional<std::string> PathBetween(const GameObject* from, const GameObject* to,
                                       const std::vector<GameObject*>& roots) {
  if (from == to) return std::string(".");
  auto up = Chain(from, roots);
  auto down = Chain(to, roots);
  if (up.empty() || down.empty()) return std::nullopt;
  // Strip the shared top of both chains; what is left is below the common ancestor.
  while (!up.empty() && !down.empty() && up.back() == down.back()) {
    up.pop_back();
    down.pop_back();
  }
  // From Hand to Hat, both under the root Player, the chains [Hand, Player] and [Hat, Player] lose
  // Player; one ".." for Hand and then the name give "../Hat".
  std::string path;
  for (std::size_t i = 0; i < up.size(); ++i) path += path.empty() ? ".." : "/..";
  for (auto it = down.rbegin(); it != down.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return path;
}

}  // namespace engine
