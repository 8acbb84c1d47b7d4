#pragma once
#include "engine/Tween.h"
#include "engine/Tweens.h"

namespace engine {

class Graphic;

namespace Tweens {

/// The alpha of a UI image's or text's colour (red, green and blue stay free for other
/// code); the target is the graphic, so Kill(graphic) stops it. Null raises EngineError.
Tween Fade(Graphic* graphic, float endAlpha, float duration);

}  // namespace Tweens
}  // namespace engine
