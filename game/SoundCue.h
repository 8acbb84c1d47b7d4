#pragma once
#include <string>

#include "engine/Component.h"

/// Lets animation data sound an effect: a clip event "PlaySound" with the clip's name as its
/// text argument plays it on the effect channel at its own pitch (the banner's sting, the
/// exit's landing thud). Adds no step to the code that plays the clip.
class SoundCue : public engine::Component {
 public:
  void PlaySound(const std::string& clipName);
};
