#pragma once

namespace engine::render {

// Per-instance attributes (locations 3-11): model matrix columns, normal matrix columns,
// colour, and parameters (x: unlit, y: receives shadows).
inline constexpr const char* kLitVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
out vec2 vParams;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  // Sampling the shadow map a little off the surface keeps lit faces free of acne.
  vec4 s = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
  vShadow = s.xyz * 0.5 + 0.5;
  vNormal = n;
  vWorld = world.xyz;
  vUv = aUv;
  vColor = iColor;
  vParams = iParams.xy;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
in vec2 vParams;
uniform sampler2D uMainTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform float uShadowStrength;
uniform float uShadowTexel;
out vec4 fragColor;

float Shadow() {
  if (vParams.y < 0.5 || uShadowStrength <= 0.0) return 1.0;
  if (any(greaterThan(vShadow, vec3(1.0))) || any(lessThan(vShadow, vec3(0.0)))) return 1.0;
  // Four bilinear comparisons: a soft 3 x 3 texel penumbra.
  float d = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vShadow + vec3(-d, -d, 0.0))
            + texture(uShadowMap, vShadow + vec3( d, -d, 0.0))
            + texture(uShadowMap, vShadow + vec3(-d,  d, 0.0))
            + texture(uShadowMap, vShadow + vec3( d,  d, 0.0));
  return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
  vec4 albedo = texture(uMainTexture, vUv) * vColor;
  vec3 n = normalize(vNormal);
  // Wrapped diffuse: the light bends a little round the terminator for a soft look.
  float diffuse = clamp((dot(n, uToLight) + 0.3) / 1.3, 0.0, 1.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 toCamera = normalize(uCameraPosition - vWorld);
  float rim = pow(1.0 - clamp(dot(n, toCamera), 0.0, 1.0), 3.0) * 0.12;
  vec3 lit = albedo.rgb * (ambient + uLightColor * (diffuse * Shadow())) + rim * ambient;
  fragColor = vec4(mix(lit, albedo.rgb, vParams.x), albedo.a);
}
)";

inline constexpr const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

}  // namespace engine::render
