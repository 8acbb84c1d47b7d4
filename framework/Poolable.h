#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

/// Marks an object as pooled: a template whose root carries it is recycled through its pool
/// instead of being instantiated and destroyed.
class Poolable : public engine::Component {
 public:
  /// True while the copy is handed out.
  bool IsUsing() const { return _isUsing; }
  /// Writing false also stops the routine started by Timer (its handle stays recorded).
  void IsUsing(bool value);

  /// Sends the object back through the resource manager after `seconds`.
  void Timer(float seconds);

  engine::RoutineHandle timerCor;

 private:
  engine::Routine TimerCor(float seconds);

  bool _isUsing = false;
};
