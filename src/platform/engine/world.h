#pragma once
// World: what game code sees of one run of the game: its scenes and objects, time and the
// services a component may use. World::Current() is the running one.
//
// Every world is an EngineWorld (engine_world.h): the engine's own parts, the game process and
// tools drive it through that wider face (the frame, the asset folder, the physics and platform
// hooks, change counters, the input paths, documents given as text). Game code includes
// engine.h, which does not bring it.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "application.h"
#include "assets.h"
#include "device.h"
#include "game_object.h"
#include "handle.h"
#include "input.h"

namespace engine {

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

struct RenderSettings {
  std::shared_ptr<Material> skybox;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

class EngineWorld;
class Lifecycle;

class World {
 public:
  // The physics step: fixed steps of this many seconds of scaled time.
  static constexpr float kFixedDeltaTime = 0.02f;

  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();

  // --- scenes; a load takes effect at the start of the next frame
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  SceneInfo activeScene() const { return active_; }

  // --- objects
  // An instance of the template at resources/<path>.json; its creation and enable steps run now.
  // Null, with an error line, when the template cannot be loaded.
  GameObject* Instantiate(std::string_view resourcePath, GameObject* parent = nullptr);
  // Removed at once (no longer alive), destroyed at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(GameObject* object);
  // By path from a root ("Canvas/Panel"), else the first object with that name.
  GameObject* FindObject(std::string_view nameOrPath) const;
  // The first component of type T (or derived from it) in the loaded scenes, in hierarchy order,
  // kept-alive objects included; only active objects unless `includeInactive`.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;

  // --- time
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale_ > 0 ? 1.0f : 0.0f) : delta_; }
  float timeScale() const { return timeScale_; }
  // From the next frame; a negative or NaN scale is an error line and 0.
  void SetTimeScale(float scale);

  // --- services
  Application& application() { return application_; }
  Device& device() { return device_; }
  QualitySettings& quality() { return quality_; }
  Input& input() { return input_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  GameClock& clock() { return clock_; }
  // The one seeded generator every random choice comes from, so that a run repeats exactly.
  std::mt19937& random() { return random_; }
  // The user-interface event system's selected element.
  GameObject* selectedUiObject() const { return selectedUi_.Get(); }

 private:
  // Only an EngineWorld is ever made.
  friend class EngineWorld;
  World();
  ~World();
  // Visits every living object of the loaded scenes, depth first in hierarchy order.
  void VisitObjects(const std::function<void(GameObject&)>& visit) const;
  EngineWorld& self();
  const EngineWorld& self() const;

  SceneInfo active_;
  double time_ = 0, unscaledTime_ = 0;
  float delta_ = 0, timeScale_ = 1;
  bool inFixedStep_ = false;
  Application application_;
  Device device_;
  QualitySettings quality_;
  Input input_;
  RenderSettings renderSettings_;
  GameClock clock_;
  std::mt19937 random_{20261223u};
  Handle<GameObject> selectedUi_;
  World* previous_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  VisitObjects([&](GameObject& o) {
    if (found != nullptr || (!includeInactive && !o.activeInHierarchy())) return;
    found = o.GetComponent<T>();
  });
  return found;
}

}  // namespace engine
