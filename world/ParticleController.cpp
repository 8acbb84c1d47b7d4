/*
 * Hands a finished effect to the resource manager for removal.
 */
#include "world/ParticleController.h"

#include "framework/Managers.h"
#include "framework/ResourceManager.h"

void ParticleController::OnParticleSystemStopped() { Managers::Resource().Destroy(gameObject()); }
