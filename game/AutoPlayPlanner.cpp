#include "game/AutoPlayPlanner.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/Physics.h"

namespace {

// What the character walks through or ignores: itself, its weapon, flying pieces, ceilings.
uint32_t ObstacleLayers() {
  return engine::kAllLayers & ~engine::Layers::GetMask({"Player", "Weapon", "BrokenParts", "Top", "UI"}) &
         ~(1u << 2);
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
  const float half = settings_.cellSize * 0.5f + settings_.bodyRadius;
  const float height = (settings_.bodyTop - settings_.bodyBottom) * 0.5f;
  engine::Vec3 centre = Centre(k, y + settings_.bodyBottom + height);
  engine::Vec3 extents{half, height, half};
  Cell cell = Cell::Free;
  const uint32_t mask = ObstacleLayers();
  // Solid things first: a trigger overlapping the same cell must not hide a wall.
  if (auto hit = engine::Physics::BoxCast(centre, extents, {0, -1, 0}, engine::QuatIdentity(), 0.001f, mask, false))
    cell = classify(hit->gameObject, false);
  if (cell == Cell::Free)
    if (auto hit = engine::Physics::BoxCast(centre, extents, {0, -1, 0}, engine::QuatIdentity(), 0.001f, mask, true);
        hit && hit->collider && hit->collider->isTrigger())
      cell = classify(hit->gameObject, true);
  cells_.emplace(k, cell);
  return cell;
}

AutoPlayPlanner::Cell AutoPlayPlanner::CellAt(const engine::Vec3& p, const Classifier& classify) {
  return Test(KeyOf(p), p.y, classify);
}

std::vector<engine::Vec3> AutoPlayPlanner::Plan(const engine::Vec3& from, const engine::Vec3& toward,
                                                float nearEnough, const Classifier& classify) {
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
  int expanded = 0;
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
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        if (!dx && !dz) continue;
        Key next{n.key.x + dx, n.key.z + dz};
        if (std::abs(next.x - start.x) > settings_.reach || std::abs(next.z - start.z) > settings_.reach) continue;
        Cell c = Test(next, from.y, classify);
        if (c == Cell::Blocked || c == Cell::Hazard) continue;
        // No cutting corners past an obstacle.
        if (dx && dz) {
          Cell a = Test({n.key.x + dx, n.key.z}, from.y, classify), b = Test({n.key.x, n.key.z + dz}, from.y, classify);
          if (a == Cell::Blocked || a == Cell::Hazard || b == Cell::Blocked || b == Cell::Hazard) continue;
        }
        float g = n.g + (dx && dz ? 1.41421356f : 1.0f);
        auto it = best.find(next);
        if (it != best.end() && it->second <= g) continue;
        best[next] = g;
        cameFrom[next] = n.key;
        open.push({g + heuristic(next), g, next});
      }
  }
  return {};
}
