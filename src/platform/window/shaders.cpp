/*
 * Builds the GLSL text that the 3D view compiles; nothing here calls OpenGL or keeps state. The
 * lit sources are put together on request, as a block of defines chosen by LitOptions and then a
 * shared body whose #ifdef sections those defines switch on. The depth, sky and text sources are
 * fixed strings with their own version line. Attribute locations, uniform names and the array size
 * of 8 lamps are a contract with the drawing code, so a change here needs the same change there.
 */
#include "shaders.h"

namespace window {

namespace {

// Writes the prelude of both lit stages. GLSL wants #version ahead of everything but blanks and
// comments, so this text has to come first and the bodies carry no version line of their own.
std::string Defines(const LitOptions& o) {
  std::string d = "#version 330 core\n";
  // Glass and glow get no shadow code, so sunlight on glass is never shadowed. The shader only
  // asks whether SHADOW_TAPS is above 1: counts of 2 and 4 both take the four-lookup path, which
  // is why LitOptions::Index gives them one slot.
  if (o.shadowTaps > 0 && (o.kind == SurfaceKind::Solid || o.kind == SurfaceKind::Decal))
    d += "#define SHADOWS\n#define SHADOW_TAPS " + std::to_string(o.shadowTaps) + "\n";
  // The glow branch works out no lighting, so a glow program has the same source with lamps on or
  // off.
  if (o.lamps && o.kind != SurfaceKind::Glow) d += "#define LAMPS\n";
  // Indexed by the value of SurfaceKind, so the order must match the enum. The bodies test DECAL,
  // GLASS and GLOW but not SOLID: solid is what is left when none of those is defined.
  static const char* kinds[] = {"SOLID", "DECAL", "GLASS", "GLOW"};
  d += std::string("#define ") + kinds[static_cast<int>(o.kind)] + "\n";
  return d;
}

// uUvMode: 0 the mesh's own coordinates (metres), 1 the shape's faces in metres of the scaled
// object, 2 the shape's faces once over (painted marks). iParams: gloss, emission, glass, and
// 1 for a glowing zone (unlit, pulsing) or 2 for a particle (unlit).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iParams;
uniform mat4 uViewProj;
uniform int uUvMode;
uniform float uTile;
uniform bool uWallsOnly;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vParams;
flat out float vTextured;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec3 vShadow;
#endif
vec2 FaceUv(vec3 p, vec3 n) {
  if (abs(n.y) > 0.7) return vec2(p.x, n.y > 0.0 ? -p.z : p.z);
  vec3 right = normalize(cross(n, vec3(0.0, 1.0, 0.0)));
  return vec2(dot(p, right), -p.y);
}
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = iNormal * aNormal;
  vColor = vec4(aColor.rgb * iColor.rgb, iColor.a);
  vParams = iParams;
  vTextured = 1.0;
  float tile = uTile > 0.0 ? uTile : 1.0;
  if (uUvMode == 0) {
    vUv = aUv / tile;
  } else if (uUvMode == 1) {
    vec3 scale = vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz));
    vUv = FaceUv(aPos * scale, aNormal) / tile;
  } else {
    vUv = FaceUv(aPos, aNormal) + 0.5;
  }
  if (uWallsOnly && aNormal.y > 0.7) vTextured = 0.0;
#ifdef SHADOWS
  // Pushed a little along the normal, so that a surface does not shadow itself.
  vShadow = (uShadowMatrix * vec4(w.xyz + normalize(vNormal) * 0.04, 1.0)).xyz;
#endif
  gl_Position = uViewProj * w;
}
)";

// Texels are squared into linear light, and a face with vTextured 0 takes a flat 0.52 grey
// instead. Texture alpha means coverage on a decal, but elsewhere 1 minus alpha is emission, which
// replaces the lit colour with 1.15 times the albedo. uLampCount must not exceed 8. A lamp
// colour's w above -1.5 is the cosine of a cone's edge; lower means light in every direction.
// Halfway to its range a lamp has reach 0.5 and fall 0.25 * 2 = 0.5, against nearly 3 right beside
// it. Glass mirrors 0.1 of the sky seen head-on and 0.85 edge-on.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vParams;
flat in float vTextured;
out vec4 oColor;
uniform sampler2D uTexture;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform float uTime;
#ifdef LAMPS
uniform int uLampCount;
uniform vec4 uLampPos[8];
uniform vec4 uLampColor[8];
uniform vec3 uLampDir[8];
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
float Shadow() {
  vec3 p = vShadow;
#if SHADOW_TAPS > 1
  // Four filtered comparisons a texel apart: a soft edge about two texels wide.
  float o = uShadowTexel * 0.75;
  return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z)));
#else
  return texture(uShadowMap, p);
#endif
}
#endif
float Fog(float d) {
  float k = max(d - uFogStart, 0.0) * uFogDensity;
  return 1.0 - exp(-k * k);
}
void main() {
  float d = length(uCamera - vWorld);
#ifdef GLOW
  // Glowing zones pulse; particles (vParams.w 2) do not.
  float zone = step(vParams.w, 1.5);
  float pulse = mix(1.0, 0.8 + 0.2 * sin(uTime * 4.0), zone);
  vec3 glow = mix(vColor.rgb, min(vColor.rgb * 1.3 + 0.02, vec3(1.0)), zone);
  float a = mix(vColor.a, clamp(vColor.a, 0.25, 0.6), zone);
  oColor = vec4(sqrt(mix(glow, uFogColor, Fog(d))), a * pulse);
#else
  vec4 tex = texture(uTexture, vUv);
  tex = mix(vec4(0.52, 0.52, 0.52, 1.0), vec4(tex.rgb * tex.rgb, tex.a), vTextured);
  vec3 albedo = vColor.rgb * tex.rgb;
  float alpha = vColor.a;
  float emission = vParams.y;
#ifdef DECAL
  alpha *= tex.a;
#else
  emission = max(emission, 1.0 - tex.a);
#endif
  vec3 n = normalize(vNormal);
  vec3 v = (uCamera - vWorld) / max(d, 0.0001);
  float shadow = 1.0;
#ifdef SHADOWS
  shadow = Shadow();
#endif
  float sun = max(dot(n, -uSunDir), 0.0);
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * (sun * shadow);
#ifdef LAMPS
  for (int i = 0; i < uLampCount; ++i) {
    vec3 toLamp = uLampPos[i].xyz - vWorld;
    float dist = max(length(toLamp), 0.001);
    vec3 l = toLamp / dist;
    // Bright near the lamp, fading to nothing at its range; light reaching a surface at a
    // glancing angle (a headlight on the road) still counts for a third.
    float reach = clamp(1.0 - dist / uLampPos[i].w, 0.0, 1.0);
    float fall = reach * reach * (1.0 + 2.0 * reach);
    if (uLampColor[i].w > -1.5) fall *= smoothstep(uLampColor[i].w - 0.06, uLampColor[i].w + 0.1, dot(-l, uLampDir[i]));
    light += uLampColor[i].rgb * (fall * (0.35 + 0.65 * max(dot(n, l), 0.0)) * step(0.0, dot(n, l) + 0.2));
  }
#endif
  vec3 c = albedo * light;
  // The sun's highlight, for what is polished (gloss 0 has none): a power of 48 by squaring.
  float h = max(dot(n, normalize(v - uSunDir)), 0.0);
  float h4 = (h * h) * (h * h);
  float h16 = (h4 * h4) * (h4 * h4);
  c += uSunColor * (step(0.0001, sun) * shadow * vParams.x * h16 * h16 * h16);
#ifdef GLASS
  // Glass: the sky mirrored, more of it at a glancing angle.
  vec3 r = reflect(-v, n);
  vec3 mirrored = r.y >= 0.0 ? mix(uHorizonColor, uSkyColor, clamp(r.y * 1.6, 0.0, 1.0))
                             : mix(uHorizonColor, uGroundAmbient * 0.35, clamp(-r.y * 3.0, 0.0, 1.0));
  float g = 1.0 - max(dot(n, v), 0.0);
  float f = 0.1 + 0.75 * g * g * g;
  c = mix(c, mirrored, f);
  alpha = mix(alpha, 1.0, f * 0.6);
#endif
  c = mix(c, albedo * 1.15, emission);
  oColor = vec4(sqrt(mix(c, uFogColor, Fog(d))), alpha);
#endif
}
)";

// Position and model matrix keep the locations they have in the lit vertex shader (0, and 4 to 7
// for the matrix's columns), so the same mesh and instance buffers can feed both passes.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (iModel * vec4(aPos, 1.0)); }
)";

// Empty on purpose: depth is written without the fragment stage's help, and there is no colour
// output.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Positions are already in clip space, so the camera's matrix plays no part. With z and w both 1
// the sky lands at depth 1, the far end: it shows only where nothing nearer was drawn, and the
// depth test must accept equality to pass against a buffer cleared to 1.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// The colour goes out as it came in. A square root here, as in the lit and text shaders, would
// encode it twice and wash the sky out.
const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Glyph corners arrive in world space, so there is no model matrix and no instancing. The world
// position is passed on only for the fog distance.
const char* kTextVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The fog formula repeats the one in the lit shader; change both together, or words will fade
// differently from the object they sit on. Past uFogStart, a k of 1 gives 1 - exp(-1), about 63
// percent fog. Only the font texture's alpha is read, as the glyph's coverage. Vertex colours must
// be linear, since the square root encodes them on output, while alpha is left as it is.
const char* kTextFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uFont;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
void main() {
  float k = max(length(uCamera - vWorld) - uFogStart, 0.0) * uFogDensity;
  vec3 c = mix(vColor.rgb, uFogColor, 1.0 - exp(-k * k));
  oColor = vec4(sqrt(c), vColor.a * texture(uFont, vUv).a);
}
)";

}  // namespace

// Both stages of a program need the same options: with SHADOWS in the fragment stage alone,
// vShadow would have no matching output and the program would not link.
std::string LitVertexSource(const LitOptions& options) { return Defines(options) + kLitVertex; }
std::string LitFragmentSource(const LitOptions& options) { return Defines(options) + kLitFragment; }
// These fixed sources are string literals, valid for the whole run and not to be freed, while the
// two lit functions return a new string on each call.
const char* DepthVertexSource() { return kDepthVertex; }
const char* DepthFragmentSource() { return kDepthFragment; }
const char* SkyVertexSource() { return kSkyVertex; }
const char* SkyFragmentSource() { return kSkyFragment; }
const char* TextVertexSource() { return kTextVertex; }
const char* TextFragmentSource() { return kTextFragment; }

}  // namespace window
