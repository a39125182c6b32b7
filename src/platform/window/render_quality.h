#pragma once
// What the 3D view draws at each of the engine's quality levels (0 lowest), which the device's
// tier sets. Every level gets per-pixel light, textures and gamma-corrected output. On Mesa's
// software renderer at 1280x720 the sun's shadows (a 1024 map, one filtered comparison a pixel)
// add about a tenth to a frame's work and 4x multisampling doubles it: the standard level has the
// shadows, the high level multisampling and a 2048 map sampled four times for softer edges.
namespace window {

struct RenderQuality {
  int samples = 0;       // multisampled anti-aliasing (0: none)
  int shadowSize = 0;    // texels along the sun's shadow map's side (0: no shadows)
  int shadowTaps = 0;    // comparisons per pixel, each a 2 x 2 filtered one
  int maxLamps = 4;      // lamps (headlights, spot and point lights) nearest the camera
};

inline RenderQuality QualityForLevel(int level) {
  if (level <= 0) return RenderQuality{0, 0, 0, 2};
  if (level == 1) return RenderQuality{0, 1024, 1, 4};
  return RenderQuality{4, 2048, 4, 8};
}

}  // namespace window
