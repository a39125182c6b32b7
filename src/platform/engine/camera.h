#pragma once
#include "component.h"

namespace engine {

class World;

// A camera; headless it draws nothing, but its settings are what the game tunes. The window
// shows the view of one camera (Rendering), which draws the objects of the layers in
// `cullingMask` (bit n: layer n; all by default).
class Camera : public Component {
 public:
  float farClipPlane = 1000;
  float nearClipPlane = 0.3f;
  float fieldOfView = 60;
  int cullingMask = -1;

  // Whether it draws objects of `layer` (0 to 31; any other layer always).
  bool Draws(int layer) const { return layer < 0 || layer > 31 || (cullingMask & (1 << layer)) != 0; }
  // The camera whose view is on screen: the enabled camera of an active object tagged
  // "MainCamera", else the first one found; null when there is none.
  static Camera* Rendering(World& world);

  template <class B>
  static void Describe(B& t) {
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("cullingMask", &Camera::cullingMask);
  }
};

}  // namespace engine
