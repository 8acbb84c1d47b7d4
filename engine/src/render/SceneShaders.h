#pragma once

namespace engine::render {

// Shared by both stages of the lit program (inserted after the defines). One bilinear
// comparison: a one-texel penumbra, under a pixel at the map's size on a phone-sized
// screen; each lookup is the dearest single step of a pixel on a software rasteriser. A
// position outside the map (z >= 1) reads as lit.
inline constexpr const char* kShadowLookup = R"(
float ShadowAt(sampler2DShadow map, vec3 p, float strength) {
  if (p.z >= 1.0) return 1.0;
  return 1.0 - strength + strength * textureLod(map, p, 0.0);
}
)";

// Per-instance attributes (locations 3-11): model matrix columns, normal matrix columns,
// colour, and parameters (x: unlit, y: receives shadows).
// Light is worked out per vertex: the sun is directional and the ambient a smooth
// hemisphere, so flat faces come out the same as per pixel, and a software rasteriser
// spends its time on pixels. Per pixel remain the texture, the shadow and one multiply-add.
// Built with "#define TEXTURED" for surfaces with a main texture: the others carry no
// texture coordinates and skip the lookup. Built with "#define VERTEX_SHADOW" for shapes
// small on screen: the shadow is looked up per vertex and the pixels only interpolate it.
inline constexpr const char* kLitVertexShader = R"(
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
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform float uShadowStrength;
#ifdef VERTEX_SHADOW
uniform sampler2DShadow uShadowMap;
#else
out vec3 vShadow;
#endif
out vec3 vBase;
out vec3 vDirect;
out float vAlpha;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  // Wrapped diffuse: the light bends a little round the terminator for a soft look.
  float diffuse = clamp((dot(n, uToLight) + 0.3) / 1.3, 0.0, 1.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float edge = 1.0 - clamp(dot(n, normalize(uCameraPosition - world.xyz)), 0.0, 1.0);
  vec3 rim = ambient * (edge * edge * edge * 0.12);
  bool unlit = iParams.x > 0.5;
  vBase = unlit ? iColor.rgb : iColor.rgb * ambient + rim;
  vDirect = unlit ? vec3(0.0) : iColor.rgb * uLightColor * diffuse;
  vAlpha = iColor.a;
#ifdef TEXTURED
  vUv = aUv;
#endif
  // Sampling the shadow map a little off the surface keeps lit faces free of acne.
  vec4 s = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
  bool receives = iParams.y > 0.5 && uShadowStrength > 0.0 && !unlit;
  vec3 shadowAt = receives ? s.xyz * 0.5 + 0.5 : vec3(0.5, 0.5, 2.0);
#ifdef VERTEX_SHADOW
  vDirect *= ShadowAt(uShadowMap, shadowAt, uShadowStrength);
#else
  vShadow = shadowAt;
#endif
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragmentShader = R"(
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uMainTexture;
#endif
#ifndef VERTEX_SHADOW
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
out vec4 fragColor;

void main() {
#ifdef TEXTURED
  vec4 tex = texture(uMainTexture, vUv);
#else
  vec4 tex = vec4(1.0);
#endif
#ifdef VERTEX_SHADOW
  vec3 direct = vDirect;
#else
  vec3 direct = vDirect * ShadowAt(uShadowMap, vShadow, uShadowStrength);
#endif
  fragColor = vec4(tex.rgb * (vBase + direct), tex.a * vAlpha);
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
