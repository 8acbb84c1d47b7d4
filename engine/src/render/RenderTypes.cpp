/*
 * Describes the render components to the registry, tying string names to their fields, accessor
 * pairs and enum values.
 */
#include "data/EngineRegistrations.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleRenderer.h"
#include "engine/Registry.h"

namespace engine {

void RegisterRenderTypes(Registry& r) {
  // Materials go through the source accessors, so a renderer's private copies are reported as the
  // materials they were cloned from.
  r.Component<MeshRenderer>("MeshRenderer")
      .Property("materials", &MeshRenderer::sourceMaterials, &MeshRenderer::SetSourceMaterials)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
  r.Component<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadowStrength", &Light::shadowStrength);
  r.Enum<ParticleBlend>("ParticleBlend", {{"Alpha", ParticleBlend::Alpha}, {"Additive", ParticleBlend::Additive}});
  // These values sit inside the nested `batch`, which a pointer to a member of ParticleRenderer
  // cannot reach, hence the accessor lambdas.
  r.Component<ParticleRenderer>("ParticleRenderer")
      .Property(
          "texture", [](const ParticleRenderer& p) { return p.batch.texture; },
          [](ParticleRenderer& p, const std::string& t) { p.batch.texture = t; })
      .Property(
          "blend", [](const ParticleRenderer& p) { return p.batch.blend; },
          [](ParticleRenderer& p, ParticleBlend b) { p.batch.blend = b; });
}

}  // namespace engine
