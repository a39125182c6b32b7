#pragma once
#include "component.h"

namespace engine {

// A camera; headless it draws nothing, but its settings are what the game tunes.
class Camera : public Component {
 public:
  float farClipPlane = 1000;
  float nearClipPlane = 0.3f;
  float fieldOfView = 60;

  template <class B>
  static void Describe(B& t) {
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("fieldOfView", &Camera::fieldOfView);
  }
};

}  // namespace engine
