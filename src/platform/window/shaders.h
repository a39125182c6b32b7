#pragma once
// The 3D view's shader sources. Lighting is worked out per pixel in linear light and written
// gamma-encoded; fog grows with the distance in metres, whatever the camera's far clip.
//
// Colours are encoded with a gamma of 2: colours from the catalog and texels are squared into
// linear light and the result is written as its square root. On a software renderer that costs
// three multiplications and three square roots a pixel, where the exact sRGB curve's powers cost
// more than the rest of the lighting.
#include <string>

namespace window {

// What a lit program draws; each combination is a program of its own, so that no pixel pays for
// a branch it does not take.
enum class SurfaceKind { Solid, Decal, Glass, Glow };

struct LitOptions {
  SurfaceKind kind = SurfaceKind::Solid;
  int shadowTaps = 0;  // 0: no shadow map
  bool lamps = false;  // the loop over spot and point lights
  int Index() const { return static_cast<int>(kind) * 6 + (shadowTaps == 0 ? 0 : shadowTaps == 1 ? 1 : 2) * 2 + (lamps ? 1 : 0); }
};
constexpr int kLitVariants = 4 * 6;

// The lit shader for solid, glass, painted and glowing surfaces, drawn in instances.
std::string LitVertexSource(const LitOptions& options);
std::string LitFragmentSource(const LitOptions& options);
// Depth only, from the sun, for the shadow map.
const char* DepthVertexSource();
const char* DepthFragmentSource();
// The sky: a band of strips coloured per vertex (gamma-encoded already).
const char* SkyVertexSource();
const char* SkyFragmentSource();
// Words in the world: glyph quads sampling the interface's font atlas.
const char* TextVertexSource();
const char* TextFragmentSource();

}  // namespace window
