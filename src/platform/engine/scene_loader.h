#pragma once
// Scene documents beside their objects: the name and the render settings. Internal to the
// engine (World reads them); the format is described in scene_loader.cpp.
#include <string>

#include "world.h"

namespace engine {

struct SceneHeader {
  std::string name;
  RenderSettings settings;
  bool pauseUnderFullScreenContent = false;
};

// Reads the name (`fallbackName` when it has none) and the settings of a scene document, before
// anything of the scene being left is touched. An error naming the file and the field, or empty.
std::string ReadSceneHeader(const Json& doc, const std::string& file, const std::string& fallbackName,
                            const Assets& assets, SceneHeader& out);

}  // namespace engine
