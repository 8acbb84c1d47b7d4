#include "game/AutoPlayPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/BoxCollider.h"
#include "engine/Collider.h"
#include "engine/Transform.h"
#include "engine/Layers.h"
#include "engine/Physics.h"

namespace {

// What the character walks through or ignores: itself, its weapon, flying pieces, ceilings.
// A project without one of these layers simply has nothing on it to ignore.
uint32_t ObstacleLayers(bool seePieces) {
  uint32_t mask = engine::kDefaultRaycastLayers;
  for (const char* name : {"Player", "Weapon", "BrokenParts", "Top", "UI"})
    if (int layer = engine::Layers::NameToLayer(name); layer >= 0) mask &= ~(1u << layer);
  if (int pieces = engine::Layers::NameToLayer("BrokenParts"); seePieces && pieces >= 0) mask |= 1u << pieces;
  return mask;
}

constexpr float kDropHeight = 20;  // above every room
constexpr float kHeadroom = 2.0f;  // above the character's head, below door headers
constexpr float kSlab = 0.05f;     // half the height of the falling box
constexpr float kHazardCost = 10;  // extra cells' worth of walking for each trap cell crossed
constexpr int kPocketCells = 60;   // a search that runs out of floor sooner was shut in
constexpr int kStartSlack = 1;     // cells around the start that may be left whatever stands there

// The lowest corner of a box collider (other shapes: minus infinity, never overhead).
float LowestPoint(const engine::Collider& collider) {
  const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider);
  if (!box) return -std::numeric_limits<float>::infinity();
  const engine::Transform* t = box->transform();
  float lowest = std::numeric_limits<float>::infinity();
  for (int corner = 0; corner < 8; ++corner) {
    engine::Vec3 d{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
    lowest = std::min(lowest, t->TransformPoint(box->center() + d * box->size()).y);
  }
  return lowest;
}

}  // namespace

AutoPlayPlanner::Key AutoPlayPlanner::KeyOf(const engine::Vec3& p) const {
  return {static_cast<int>(std::floor(p.x / settings_.cellSize)), static_cast<int>(std::floor(p.z / settings_.cellSize))};
}

engine::Vec3 AutoPlayPlanner::Centre(const Key& k, float y) const {
  return {(k.x + 0.5f) * settings_.cellSize, y, (k.z + 0.5f) * settings_.cellSize};
}

AutoPlayPlanner::Cell AutoPlayPlanner::Test(const Key& k, float y, const Classifier& classify) {
  auto known = cells_.find(k);
  if (known != cells_.end()) return known->second;
  // A flat box the size of a cell and the body around it falls from high above to the
  // body's lowest point: the first thing it meets stands in the cell. Starting outside
  // everything matters, since a sweep that starts deep inside a collider may not report it.
  // Something that hangs above the head (the header over a doorway) is walked under: the box
  // falls again from below it.
  const float half = settings_.cellSize * 0.5f + settings_.bodyRadius;
  const float bottom = y + settings_.bodyBottom + kSlab;
  const engine::Vec3 extents{half, kSlab, half};
  const uint32_t mask = mask_;
  auto fall = [&](float from, bool triggers) {
    return engine::Physics::BoxCast(Centre(k, from), extents, {0, -1, 0}, engine::QuatIdentity(), from - bottom, mask,
                                    triggers);
  };
  float top = kDropHeight;
  auto solid = fall(top, false);
  if (solid && LowestPoint(*solid->collider) > y + kHeadroom) {
    top = y + kHeadroom;
    solid = fall(top, false);
  }
  Cell cell = solid ? classify(solid->gameObject, false) : Cell::Free;
  // Solid things first: a trigger over the same cell must not hide a wall.
  if (cell == Cell::Free)
    if (auto hit = fall(top, true); hit && hit->collider && hit->collider->isTrigger())
      cell = classify(hit->gameObject, true);
  // Off the floor there is nothing to walk on.
  if (cell == Cell::Free && !engine::Physics::Raycast(Centre(k, y + 0.5f), {0, -1, 0}, 1.5f, mask, false))
    cell = Cell::Blocked;
  cells_.emplace(k, cell);
  return cell;
}

AutoPlayPlanner::Cell AutoPlayPlanner::CellAt(const engine::Vec3& p, const Classifier& classify) {
  return Test(KeyOf(p), p.y, classify);
}

std::vector<engine::Vec3> AutoPlayPlanner::Plan(const engine::Vec3& from, const engine::Vec3& toward,
                                                float nearEnough, const Classifier& classify,
                                                bool crossTrapsIfNeeded, bool seePieces) {
  mask_ = ObstacleLayers(seePieces);
  int reached = 0;
  std::vector<engine::Vec3> path = Search(from, toward, nearEnough, classify, false, reached);
  // Shut in a small pocket by furniture with a trap in the only gap: a catch costs a second,
  // staying in costs the stage. (A target out of reach from most of the room is left to the
  // caller instead: crossing traps for it would only earn catches.)
  if (path.empty() && (reached < kPocketCells || crossTrapsIfNeeded)) path = Search(from, toward, nearEnough, classify, true, reached);
  return path;
}

std::vector<engine::Vec3> AutoPlayPlanner::Search(const engine::Vec3& from, const engine::Vec3& toward,
                                                  float nearEnough, const Classifier& classify, bool crossHazards,
                                                  int& reached) {
  const Key start = KeyOf(from);
  const Key aim = KeyOf(toward);
  auto heuristic = [&](const Key& k) {
    float dx = std::abs(k.x - aim.x), dz = std::abs(k.z - aim.z);
    return std::max(dx, dz) + 0.41421356f * std::min(dx, dz);
  };
  struct Node {
    float f, g;
    Key key;
    bool operator>(const Node& o) const { return f > o.f; }
  };
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
  std::unordered_map<Key, Key, KeyHash> cameFrom;
  std::unordered_map<Key, float, KeyHash> best;
  open.push({heuristic(start), 0, start});
  best[start] = 0;
  int& expanded = reached;
  expanded = 0;
  while (!open.empty() && expanded < settings_.maxExpanded) {
    Node n = open.top();
    open.pop();
    if (n.g > best[n.key]) continue;
    ++expanded;
    engine::Vec3 c = Centre(n.key, toward.y);
    bool near = std::hypot(c.x - toward.x, c.z - toward.z) <= nearEnough;
    if (near || (!(n.key == start) && Test(n.key, from.y, classify) == Cell::Goal)) {
      std::vector<engine::Vec3> path;
      for (Key k = n.key; !(k == start); k = cameFrom[k]) path.push_back(Centre(k, from.y));
      path.push_back(from);
      std::reverse(path.begin(), path.end());
      return path;
    }
    // A character a trap has caught stands in hazard cells, often pressed against a wall as
    // well: it may walk off them, but never from open floor onto one.
    const bool escaping = Test(n.key, from.y, classify) != Cell::Free;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        if (!dx && !dz) continue;
        Key next{n.key.x + dx, n.key.z + dz};
        if (std::abs(next.x - start.x) > settings_.reach || std::abs(next.z - start.z) > settings_.reach) continue;
        // Right beside the start the body already stands where it stands: pressed against a
        // wall or a piece of furniture it may still step away from it.
        auto passable = [&](const Key& k) {
          Cell c = Test(k, from.y, classify);
          if (c == Cell::Hazard) return escaping || crossHazards;
          bool nearStart = std::abs(k.x - start.x) <= kStartSlack && std::abs(k.z - start.z) <= kStartSlack;
          return c != Cell::Blocked || nearStart;
        };
        if (!passable(next)) continue;
        // No cutting corners past an obstacle.
        if (dx && dz && (!passable({n.key.x + dx, n.key.z}) || !passable({n.key.x, n.key.z + dz}))) continue;
        float g = n.g + (dx && dz ? 1.41421356f : 1.0f) + (Test(next, from.y, classify) == Cell::Hazard ? kHazardCost : 0);
        auto it = best.find(next);
        if (it != best.end() && it->second <= g) continue;
        best[next] = g;
        cameFrom[next] = n.key;
        open.push({g + heuristic(next), g, next});
      }
  }
  return {};
}
