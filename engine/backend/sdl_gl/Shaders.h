// The renderer's shader sources. Bodies stay inside GLSL ES 3.00 so a GLES 3.0 context runs them
// unchanged; GlRenderer prefixes the version line and precision statements for the context in use.
#pragma once

namespace hr::gl::shaders {

// The per-instance matrix arrives as four columns, and iN0 to iN2 must be refreshed whenever it
// changes or the lighting goes wrong. vNormal is left at whatever length results, and vShadow
// keeps its w; kLitFs normalizes the one and divides the other.
inline constexpr const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
out vec3 vWorld;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iN0, iN1, iN2) * aNormal;  // inverse transpose, computed once per instance
  vColor = iColor;
  vShadow = uShadowVP * w;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFs = R"(
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
in vec3 vWorld;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uUnlit;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform highp sampler2DShadow uShadowMap;
out vec4 oColor;
float Visibility(vec3 n) {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
  float bias = 0.0008 + 0.002 * slope;
  float texel = 1.0 / 2048.0;
  float s = 0.0;
  for (int x = -1; x <= 1; x += 2)
    for (int y = -1; y <= 1; y += 2)
      s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel * 0.8, p.z - bias));
  return s * 0.25;
}
void main() {
  vec3 base = vColor.rgb;
  vec3 col = base;
  if (uUnlit < 0.5) {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    // A face turned from the light is unlit whatever the shadow map says: no taps for it.
    float vis = uShadowOn > 0.5 && ndl > 0.0 ? Visibility(n) : 1.0;
    float lit = ndl * mix(1.0 - uShadowStrength, 1.0, vis);
    col = base * (uAmbient + uLightColor * lit);
  }
  float d = distance(vWorld, uCamPos);
  col = mix(col, uFogColor, smoothstep(uFogRange.x, uFogRange.y, d));
  oColor = vec4(col, vColor.a);
}
)";

// Positions must be computed as kLitVs computes vShadow, or stored and compared depths disagree
// and shadows detach. The attribute numbers match kLitVs too, which is why location 1 is skipped.
inline constexpr const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uShadowVP;
void main() { gl_Position = uShadowVP * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// The colour carries no information: the useful result is the depth written by the fixed pipeline,
// which kLitFs compares against.
inline constexpr const char* kShadowFs = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Needs no vertex attributes, just a draw of three vertices: IDs 0, 1 and 2 give (-1,-1), (3,-1)
// and (-1,3), one triangle covering the whole screen. Its depth is mid-range, not far, so draw
// order or depth state must keep it behind the scene.
inline constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = p * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

// Through a camera the gradient follows the height of the view direction: the bottom colour (the
// colour distance fades into) at the horizon and below, the top colour uSkyRise above it, so far
// ground and sky meet in one colour. Without a camera (uHorizon 0) it runs up the screen.
inline constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uHorizon;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform float uSkyRise;
out vec4 oColor;
void main() {
  float t;
  if (uHorizon > 0.5) {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    t = clamp(dir.y / uSkyRise, 0.0, 1.0);
  } else {
    t = clamp(vNdc.y * 0.5 + 0.5, 0.0, 1.0);
  }
  oColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, t)), 1.0);
}
)";

// Positions are already in world space, so there is no model matrix. aUv.w picks the shape in
// kDynamicFs and is interpolated, so the vertices of one triangle must agree on it.
inline constexpr const char* kDynamicVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec4 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With w set, xy runs from the centre of a soft disc, solid to 0.55 and gone at 1. Otherwise y
// crosses a strip that fades from 0.6 to 1, and x runs along it, one stripe per unit: at z = 1, x
// = 2.0 gives full alpha and x = 2.5 gives 0.3. fwidth softens stripe edges with distance; the
// 0.02 floor keeps the smoothstep edges apart.
inline constexpr const char* kDynamicFs = R"(
in vec4 vColor;
in vec4 vUv;
out vec4 oColor;
void main() {
  float a;
  if (vUv.w > 0.5) {
    float d = length(vUv.xy);
    a = 1.0 - smoothstep(0.55, 1.0, d);
  } else {
    float edge = 1.0 - smoothstep(0.6, 1.0, abs(vUv.y));
    float f = abs(fract(vUv.x) - 0.5) * 2.0;
    float w = max(fwidth(vUv.x) * 2.0, 0.02);
    float stripe = mix(0.3, 1.0, smoothstep(0.5 - w, 0.5 + w, f));
    a = edge * mix(1.0, stripe, vUv.z);
  }
  a *= vColor.a;
  if (a <= 0.002) discard;
  oColor = vec4(vColor.rgb, a);
}
)";

// aPos shares the units of uScreen, with the origin at the bottom left: on a 540-wide screen, x =
// 270 lands at 0 in clip space.
inline constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec4 vFill;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vFill = aFill;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With vShape.w set, vLocal is an atlas coordinate and red a distance field whose outline is at
// 0.5; vShape.x widens the rim in field units and vFill is its colour. The early discard also
// keeps the division by outA away from zero. Otherwise vLocal is measured from the centre of a
// rounded box with half size xy and corner radius z, and vFill.x is the part shown: left to right,
// bottom to top or clockwise for methods 1, 2 and 3. At half width 50 and amount 0.25, x = -30
// gives 0.2 and stays, while x = 0 gives 0.5 and is dropped.
inline constexpr const char* kUiFs = R"(
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec4 vFill;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
  float a;
  if (vShape.w > 0.5) {
    float d = texture(uAtlas, vLocal).r;
    float w = clamp(fwidth(d) * 0.7, 0.004, 0.25);
    a = smoothstep(0.5 - w, 0.5 + w, d);
    if (vShape.x > 0.0) {
      // The rim: the same field read further out, the glyph drawn over it.
      float rim = smoothstep(0.5 - vShape.x - w, 0.5 - vShape.x + w, d) * vFill.a;
      float glyph = a * vColor.a;
      float outA = glyph + rim * (1.0 - glyph);
      if (outA <= 0.002) discard;
      oColor = vec4((vColor.rgb * glyph + vFill.rgb * rim * (1.0 - glyph)) / outA, outA);
      return;
    }
  } else {
    vec2 half_ = vShape.xy;
    float r = vShape.z;
    vec2 q = abs(vLocal) - (half_ - vec2(r));
    float dist = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
    a = clamp(0.5 - dist, 0.0, 1.0);
    int method = int(vFill.y + 0.5);
    float amount = vFill.x;
    if (method == 1 && (vLocal.x + half_.x) / (2.0 * half_.x) > amount) discard;
    if (method == 2 && (vLocal.y + half_.y) / (2.0 * half_.y) > amount) discard;
    if (method == 3) {
      float ang = atan(vLocal.x, vLocal.y);  // 0 at the top, clockwise
      if (ang < 0.0) ang += 6.2831853;
      if (ang / 6.2831853 > amount) discard;
    }
  }
  a *= vColor.a;
  if (a <= 0.002) discard;
  oColor = vec4(vColor.rgb, a);
}
)";

}  // namespace hr::gl::shaders
