/*
 * Registers the rigid body and the three collider types by name, pairing each property with a
 * getter and a setter. Writes made through the registry can therefore go through the same setters
 * as code does, with their checks and their updates to Bullet.
 */
#include "data/EngineRegistrations.h"
#include "engine/BoxCollider.h"
#include "engine/CapsuleCollider.h"
#include "engine/Registry.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"

namespace engine {

namespace {

// Fields every collider shares, registered on each concrete type.
template <class T>
TypeBuilder<T>& ColliderFields(TypeBuilder<T>& b) {
  // Returns the same builder, so a caller can chain the properties of its own type after the
  // shared ones. T must derive from Collider, whose member pointers are used here.
  return b.Property("center", &Collider::center, &Collider::SetCenter)
      .Property("isTrigger", &Collider::isTrigger, &Collider::SetTrigger);
}

}  // namespace

void RegisterPhysicsTypes(Registry& r) {
  r.Component<Rigidbody>("Rigidbody")
      .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
      .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
      .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
      .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
      .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic)
      .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);

  // The builder gets a name because ColliderFields takes a non-const reference, which cannot bind
  // to a temporary.
  auto box = r.Component<BoxCollider>("BoxCollider");
  ColliderFields(box).Property("size", &BoxCollider::size, &BoxCollider::SetSize);

  auto sphere = r.Component<SphereCollider>("SphereCollider");
  ColliderFields(sphere).Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);

  auto capsule = r.Component<CapsuleCollider>("CapsuleCollider");
  ColliderFields(capsule)
      .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
      .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
      .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

}  // namespace engine
