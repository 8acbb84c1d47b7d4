#include "engine/ui/UiTweens.h"

#include "engine/Error.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tween Tweens::Fade(Graphic* graphic, float endAlpha, float duration) {
  if (!graphic) throw EngineError("Tweens::Fade: the UI graphic is null");
  // The tween dies with its target before the getter or setter could run on a dead graphic.
  return To(
      graphic, [graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; }, endAlpha,
      duration);
}

}  // namespace engine
