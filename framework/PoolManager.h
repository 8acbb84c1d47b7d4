#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"

class Poolable;

/// One pool per pooled template name. Idle copies wait inactive under "<name>_Root", below the
/// persistent "@Pool_Root"; handed-out copies belong to whoever placed them until pushed back.
class PoolManager {
 public:
  /// Copies a pool is made with on its first request.
  static constexpr int kFirstPoolSize = 5;

  PoolManager();
  ~PoolManager();
  PoolManager(const PoolManager&) = delete;
  PoolManager& operator=(const PoolManager&) = delete;

  /// Creates the persistent "@Pool_Root".
  void Init();
  /// A pool of `count` idle copies of `original`, registered under its name.
  void CreatePool(engine::Template* original, int count);
  /// Back to the pool of its name; destroyed when no such pool exists.
  void Push(Poolable* poolable);
  /// An active copy of `original` under `parent`; the first request makes a pool of five.
  Poolable* Pop(engine::Template* original, engine::Transform* parent = nullptr);
  /// The template pooled under `name`, or null.
  engine::Template* GetOriginal(const std::string& name) const;
  /// Destroys every pool root with its idle copies and forgets all pools.
  void Clear();
  /// Pools made so far, and the copies they have made: once every pooled template has been
  /// used, both stop growing, or copies are being lost instead of pushed back.
  size_t PoolCount() const { return _pool.size(); }
  size_t CopiesMade() const;
  /// Copies handed out and not pushed back since. A copy destroyed instead of pushed back
  /// stays counted: it is lost to its pool.
  size_t CopiesInUse() const;

 private:
  class Pool {
   public:
    engine::Template* Original() const { return _original.Get(); }
    engine::Transform* Root() const;
    void Root(engine::Transform* root);

    void Init(engine::Template* original, int count);
    void Push(Poolable* poolable);
    Poolable* Pop(engine::Transform* parent);
    size_t CopiesMade() const { return _copiesMade; }
    size_t CopiesIdle() const;

   private:
    Poolable* Create();

    engine::Ref<engine::Template> _original;
    engine::Ref<engine::GameObject> _rootObject;
    std::vector<engine::Ref<Poolable>> _poolStack;  // top = back
    size_t _copiesMade = 0;
  };

  std::unordered_map<std::string, std::unique_ptr<Pool>> _pool;
  engine::Ref<engine::GameObject> _root;
};
