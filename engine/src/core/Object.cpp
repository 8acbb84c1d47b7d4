/*
 * Gives every engine object a handle that can still be checked after the object is gone.
 * Construction claims a slot in a shared table and keeps its index and generation as the id;
 * destruction empties the slot, raises the generation and frees the index for reuse.
 */
#include "engine/Object.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Assert.h"
#include "core/Demangle.h"
#include "engine/Ref.h"

namespace engine {

namespace {
// Slot table behind every handle. Generations start at 1 so that 0 means null.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<uint32_t> freeList;
  std::size_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Object::Object() {
  Table& t = table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
    ENGINE_ASSERT(t.slots[index].object == nullptr, "a slot on the free list holds no object");
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[id_.index];
  ENGINE_ASSERT(s.object == this && s.generation == id_.generation, "an object's slot is its own until it dies");
  s.object = nullptr;
  // Skips 0 when the counter wraps, since 0 is kept for null handles.
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(id_.index);
  --t.live;
}

// A handle with index 5 and generation 1 stops matching once its object dies and slot 5 moves to
// generation 2, so it gives null even after a new object takes the slot.
Object* Object::Resolve(ObjectId id) {
  Table& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return table().live; }

void ThrowEmptyRef(const char* typeName) {
  throw EngineError("empty reference to " + detail::Demangle(typeName) + " (its target was destroyed or never set)");
}

}  // namespace engine
