/*
 * Returns a pooled object after a timed wait. An earlier push stops that wait through
 * IsUsing(false), so it cannot cut short the copy's next use.
 */
#include "framework/Poolable.h"

#include "framework/Managers.h"
#include "framework/ResourceManager.h"
#include "framework/Util.h"

void Poolable::IsUsing(bool value) {
  _isUsing = value;
  if (!value && !timerCor.isNull()) StopRoutine(timerCor);
}

void Poolable::Timer(float seconds) { timerCor = StartRoutine(TimerCor(seconds)); }

engine::Routine Poolable::TimerCor(float seconds) {
  co_await Util::WaitGet(seconds);
  Managers::Resource().Destroy(gameObject());
}
