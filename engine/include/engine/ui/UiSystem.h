#pragma once
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class Draw2D;
class EventSystem;
class GameObject;
class Graphic;
class UiLayout;

struct UiRaycastHit {
  Ref<Graphic> graphic;
  Ref<GameObject> object;
  int sortingOrder = 0;
};

/// The engine side of the UI: lays out every canvas, finds what the pointer hits, drives
/// the event system in the UI step and builds the draw list that the render step draws.
/// Canvases and event systems register themselves while enabled.
class UiSystem : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  /// Before the systems of the same step (taps on scene objects come after the UI).
  int order() const override { return -100; }
  void OnPointerEvents() override;
  /// Hands the draw list to the renderer's 2D list, which it draws over the 3D scene.
  void OnRender() override;

  /// The UI system of the current engine, created on first use.
  static UiSystem& Get();

  /// Lays out all canvases now (the UI step and the draw list do it every frame).
  void Layout();
  /// Raycast-target graphics under a screen point in the last layout, topmost first;
  /// only those under `onlyCanvas` (a root canvas) when given.
  void Raycast(const Vec2& screen, std::vector<UiRaycastHit>& hits, const Canvas* onlyCanvas = nullptr) const;
  /// The topmost hit, or an empty one.
  UiRaycastHit RaycastTop(const Vec2& screen) const;
  /// Lays out, then lists every visible graphic's items in draw order.
  void BuildDrawList(std::vector<UiDrawItem>& out);
  /// Adds the items to a 2D list in order (a rotated or projected item as its bounds).
  static void Emit(const std::vector<UiDrawItem>& items, Draw2D& draw);

  /// The enabled event system in charge (the first one enabled), or null.
  EventSystem* eventSystem() const;

  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  void Register(EventSystem* system);
  void Unregister(EventSystem* system);

 private:
  std::unique_ptr<UiLayout> layout_;
  std::vector<Ref<EventSystem>> eventSystems_;
  std::vector<UiDrawItem> items_;
};

}  // namespace engine
