#pragma once
#include <algorithm>
#include <compare>
#include <cstdint>
#include <ostream>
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

enum class TriggerKind { Enter, Stay, Exit };

/// One trigger callback: whose it was, which one, and the other collider's object.
struct Heard {
  std::string label;
  TriggerKind kind;
  std::string other;
  auto operator<=>(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
  static constexpr const char* kNames[] = {"Enter", "Stay", "Exit"};
  return os << h.label << '.' << kNames[static_cast<int>(h.kind)] << '(' << h.other << ')';
}

/// A callback with the physics step it ran in.
struct TriggerCall {
  Heard heard;
  uint64_t step;
  bool Mentions(const std::string& part) const {
    return heard.label.find(part) != std::string::npos || heard.other.find(part) != std::string::npos;
  }
};

inline std::ostream& operator<<(std::ostream& os, const TriggerCall& c) { return os << c.heard << '@' << c.step; }

using Journal = std::vector<TriggerCall>;

/// The enter calls of `j` without their steps, sorted.
inline std::vector<Heard> Enters(const Journal& j) {
  std::vector<Heard> out;
  for (const TriggerCall& c : j)
    if (c.heard.kind == TriggerKind::Enter) out.push_back(c.heard);
  std::sort(out.begin(), out.end());
  return out;
}

/// Records the trigger callbacks its object gets into `journal`, labelled with `label`.
class TriggerRecorder : public engine::Component {
 public:
  Journal* journal = nullptr;
  std::string label;
  void OnTriggerEnter(engine::Collider* other) override { Note(TriggerKind::Enter, other); }
  void OnTriggerStay(engine::Collider* other) override { Note(TriggerKind::Stay, other); }
  void OnTriggerExit(engine::Collider* other) override { Note(TriggerKind::Exit, other); }

 private:
  void Note(TriggerKind kind, engine::Collider* other) {
    journal->push_back({{label, kind, other->gameObject()->name()}, engine::GameTime().fixedStepCount});
  }
};

/// Moves its object by `velocity` (m/s) in every physics step, before the step.
class MoveEachStep : public engine::Component {
 public:
  engine::Vec3 velocity{0, 0, 0};
  void FixedUpdate() override { transform()->Translate(velocity * engine::GameTime().fixedDeltaTime); }
};

inline TriggerRecorder* Record(engine::GameObject* o, Journal& journal) {
  auto* r = o->AddComponent<TriggerRecorder>();
  r->journal = &journal;
  r->label = o->name();
  return r;
}

}  // namespace enginetest
