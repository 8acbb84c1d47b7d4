/*
 * Recycles copies of templates through one pool per template name. A request takes an idle copy or
 * makes a new one, and a push finds the pool again by the object's name, so a handed-out copy must
 * not be renamed. Init has to run before the first pool is made, since each pool's root is placed
 * under the shared root object.
 */
#include "framework/PoolManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "framework/Poolable.h"

PoolManager::PoolManager() = default;
PoolManager::~PoolManager() = default;

engine::Transform* PoolManager::Pool::Root() const {
  engine::GameObject* go = _rootObject.Get();
  return go ? go->transform() : nullptr;
}

void PoolManager::Pool::Root(engine::Transform* root) { _rootObject = root ? root->gameObject() : nullptr; }

void PoolManager::Pool::Init(engine::Template* original, int count) {
  _original = original;
  Root(engine::CreateObject(original->name() + "_Root")->transform());
  for (int i = 0; i < count; ++i) Push(Create());
}

Poolable* PoolManager::Pool::Create() {
  engine::GameObject* copy = engine::Instantiate(_original.Get());
  // The copy must carry the template's exact name, because PoolManager::Push looks up its pool by
  // that name.
  copy->SetName(_original->name());
  ++_copiesMade;
  return copy->GetOrAddComponent<Poolable>();
}

void PoolManager::Pool::Push(Poolable* poolable) {
  if (!poolable) return;
  // A second push of an idle copy would later hand that one object to two owners.
  if (std::find(_poolStack.begin(), _poolStack.end(), poolable) != _poolStack.end()) {
    engine::Log::Warning("\"{}\" is already idle in its pool; the second push is ignored",
                         poolable->gameObject()->name());
    return;
  }
  poolable->transform()->SetParent(Root(), true);
  poolable->gameObject()->SetActive(false);
  // Clearing the flag also stops a running Poolable timer, which could otherwise return the copy
  // after it has been handed out again.
  poolable->IsUsing(false);
  _poolStack.push_back(poolable);
}

Poolable* PoolManager::Pool::Pop(engine::Transform* parent) {
  Poolable* poolable = nullptr;
  // Idle copies destroyed behind the pool's back are dropped, never handed out.
  while (!poolable && !_poolStack.empty()) {
    poolable = _poolStack.back().Get();
    _poolStack.pop_back();
  }
  // An empty pool grows by one copy per request; there is no upper limit.
  if (!poolable) poolable = Create();
  poolable->gameObject()->SetActive(true);
  poolable->transform()->SetParent(parent, true);
  poolable->IsUsing(true);
  return poolable;
}

void PoolManager::Init() {
  engine::GameObject* root = engine::CreateObject("@Pool_Root");
  root->SetPersistent(true);
  _root = root;
}

void PoolManager::CreatePool(engine::Template* original, int count) {
  auto pool = std::make_unique<Pool>();
  pool->Init(original, count);
  pool->Root()->SetParent(_root->transform(), true);
  _pool[original->name()] = std::move(pool);
}

void PoolManager::Push(Poolable* poolable) {
  if (!poolable) return;
  auto it = _pool.find(poolable->gameObject()->name());
  if (it == _pool.end()) {
    // Without a pool of that name, for instance after Clear, the copy is destroyed instead of
    // kept.
    engine::Destroy(poolable->gameObject());
    return;
  }
  it->second->Push(poolable);
}

Poolable* PoolManager::Pop(engine::Template* original, engine::Transform* parent) {
  // A first request makes five copies and hands one out, leaving four idle: CopiesMade is 5 and
  // CopiesInUse is 1.
  if (!_pool.contains(original->name())) CreatePool(original, kFirstPoolSize);
  return _pool[original->name()]->Pop(parent);
}

engine::Template* PoolManager::GetOriginal(const std::string& name) const {
  auto it = _pool.find(name);
  return it == _pool.end() ? nullptr : it->second->Original();
}

size_t PoolManager::Pool::CopiesIdle() const {
  // References whose object is gone are not counted, so an idle copy destroyed from outside shows
  // up as in use in CopiesInUse.
  return std::count_if(_poolStack.begin(), _poolStack.end(), [](const engine::Ref<Poolable>& p) { return p.Get(); });
}

size_t PoolManager::CopiesInUse() const {
  size_t n = 0;
  for (const auto& [name, pool] : _pool) n += pool->CopiesMade() - pool->CopiesIdle();
  return n;
}

size_t PoolManager::CopiesMade() const {
  size_t n = 0;
  for (const auto& [name, pool] : _pool) n += pool->CopiesMade();
  return n;
}

void PoolManager::Clear() {
  engine::GameObject* root = _root.Get();
  if (!root) return;
  // Just the pool roots and what hangs below them go; copies placed elsewhere in the scene are
  // left alone. The shared root stays, so new pools can be made afterwards.
  for (engine::Transform* child : root->transform()->children()) engine::Destroy(child->gameObject());
  _pool.clear();
}
