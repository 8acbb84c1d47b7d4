#pragma once
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/BoxCollider.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace enginetest {

enum class BodyKind { Static, Dynamic, Kinematic };

/// An engine with helpers to build boxes and step exact physics steps.
class PhysicsFixture : public EngineFixture {
 protected:
  /// A box of `size` at `position`; dynamic and kinematic ones get a Rigidbody.
  engine::GameObject* Box(const std::string& name, const engine::Vec3& position, BodyKind kind,
                          const engine::Vec3& size = {1, 1, 1}, bool trigger = false,
                          engine::Transform* parent = nullptr) {
    engine::GameObject* o = world().CreateObject(name, parent);
    o->transform()->SetPosition(position);
    if (kind != BodyKind::Static) {
      auto* rb = o->AddComponent<engine::Rigidbody>();
      rb->SetKinematic(kind == BodyKind::Kinematic);
    }
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    return o;
  }
  engine::Rigidbody* Body(engine::GameObject* o) { return o->GetComponent<engine::Rigidbody>(); }
  engine::BoxCollider* Shape(engine::GameObject* o) { return o->GetComponent<engine::BoxCollider>(); }

  /// Runs frames until exactly n more physics steps have run (at most one per frame).
  void Steps(int n) {
    uint64_t target = eng.time().fixedStepCount + n;
    while (eng.time().fixedStepCount < target) eng.RunFrame();
  }
  uint64_t step() const { return eng.time().fixedStepCount; }
};

/// Records trigger callbacks as "<label>.Enter(<other object>)@<step>".
class TriggerRecorder : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label;
  void OnTriggerEnter(engine::Collider* other) override { Note("Enter", other); }
  void OnTriggerStay(engine::Collider* other) override { Note("Stay", other); }
  void OnTriggerExit(engine::Collider* other) override { Note("Exit", other); }

 private:
  void Note(const char* what, engine::Collider* other) {
    journal->push_back(label + "." + what + "(" + other->gameObject()->name() + ")@" +
                       std::to_string(engine::GameTime().fixedStepCount));
  }
};

/// Moves its object by `velocity` (m/s) in every physics step, before the step.
class MoveEachStep : public engine::Component {
 public:
  engine::Vec3 velocity{0, 0, 0};
  void FixedUpdate() override { transform()->Translate(velocity * engine::GameTime().fixedDeltaTime); }
};

inline TriggerRecorder* Record(engine::GameObject* o, std::vector<std::string>& journal) {
  auto* r = o->AddComponent<TriggerRecorder>();
  r->journal = &journal;
  r->label = o->name();
  return r;
}

}  // namespace enginetest
