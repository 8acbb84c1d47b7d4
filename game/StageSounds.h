#pragma once
#include <string>

#include "engine/Component.h"

/// The game scene's sound bed, kept out of the stage loop's own steps: the music loop starts
/// with the scene (on the "Bgm" channel, so the player's sound switch silences and resumes
/// it), and every counted break adds its crash over the hit sound.
class StageSounds : public engine::Component {
 public:
  std::string music = "Bgm_Loop";
  std::string breakSound = "Sound_Break";

  void Start() override;

 private:
  void OnBroken(float ratio);
};
