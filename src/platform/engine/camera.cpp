/*
 * Chooses the camera to show in a single pass, keeping the best candidate so far.
 */
#include "camera.h"

#include "engine_world.h"
#include "type_builder.h"

namespace engine {

Camera* Camera::Rendering(World& world) {
  Camera* best = nullptr;
  bool bestIsMain = false;
  for (Component* c : EngineWorld::Of(world).FindComponents(TypeOf<Camera>(), false)) {
    auto* camera = static_cast<Camera*>(c);
    if (!camera->isActiveAndEnabled()) continue;
    bool main = camera->gameObject().CompareTag("MainCamera");
    // A tagged camera displaces an untagged one, but among equals the first found stays.
    if (best == nullptr || (main && !bestIsMain)) {
      best = camera;
      bestIsMain = main;
    }
  }
  return best;
}

}  // namespace engine
