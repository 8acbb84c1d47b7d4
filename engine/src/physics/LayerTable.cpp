/*
 * Stores layer names, tags and a collision matrix with one row of bits per layer. SetCollide keeps
 * the matrix symmetric, so Collide needs to read only one row.
 */
#include "physics/LayerTable.h"

namespace engine {

LayerTable& LayerTable::Current() { return Engine::Current()->System<LayerTable>(); }

void LayerTable::Reset() {
  names_ = {};
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
  rows_.fill(kAllLayers);
  tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  // The revision goes up even here, so a reader comparing revisions notices the reset.
  ++revision_;
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings; without this test, "" would match layer 3 after a Reset.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& LayerTable::Name(int layer) const {
  static const std::string kNone;
  return layer >= 0 && layer < kLayerCount ? names_[layer] : kNone;
}

void LayerTable::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) names_[layer] = std::move(name);
}

bool LayerTable::Collide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (rows_[a] >> b) & 1u;
}

void LayerTable::SetCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (collide) {
    // Both halves are written: for layers 2 and 5, bit 5 of row 2 and bit 2 of row 5.
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
  ++revision_;
}

}  // namespace engine
