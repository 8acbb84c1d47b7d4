#include "engine/TapSystem.h"

#include "engine/Camera.h"
#include "engine/Error.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void TapSystem::OnPointerEvents() {
  Engine* e = Engine::Current();
  if (!e) return;
  const Input& in = e->input();
  Vec2 pos = in.pointerPosition();
  bool down = in.GetPointerDown(), up = in.GetPointerUp(), held = in.GetPointer();
  // Down and up in one frame with a press already held: the old press ended first.
  if (pressActive_ && (up || !held)) Release(pos);
  if (down) {
    Press(pos);
    if (up && !held) Release(pos);
  }
}

Collider* TapSystem::ColliderAt(const Vec2& position) const {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  Ray ray = cam->ScreenPointToRay(position);
  auto hit = Physics::Raycast(ray.origin, ray.direction, kInfinity, layerMask);
  return hit ? hit->collider : nullptr;
}

void TapSystem::Press(const Vec2& position) {
  pressActive_ = true;
  // The UI step ran first and knows whether this press began on a UI element.
  EventSystem* ui = EventSystem::current();
  pressed_ = ui && ui->pressTakenByUI() ? nullptr : ColliderAt(position);
}

void TapSystem::Release(const Vec2& position) {
  pressActive_ = false;
  Collider* pressed = pressed_.Get();
  pressed_ = nullptr;
  if (!pressed || ColliderAt(position) != pressed) return;
  GameObject* target = pressed->gameObject();
  // A tap handler may add or destroy components: call those present now, by handle.
  std::vector<Ref<Component>> receivers;
  for (Component* c : target->GetComponents<Component>()) receivers.emplace_back(c);
  for (const Ref<Component>& r : receivers) {
    Component* c = r.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    Guarded(c, "OnTap", [&] { c->OnTap(); });
  }
}

}  // namespace engine
