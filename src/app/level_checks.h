#pragma once
// The scenario checks of level play: whether an object is alive (`exists`), the scene's render
// settings (`render skybox`, `render ambient`), a material's main texture (`material NAME
// texture NAME`, and `material NAME color ...` for a NAME given as Type.field) and a UI
// element's size (`size`). Wherever a check names an asset, `Type.field` names the asset that
// configured field holds.
#include <functional>
#include <string>
#include <vector>

#include "game.h"
#include "scenario_script.h"

namespace app {

struct LevelCheckContext {
  Game& game;
  // An object by scenario reference; null with `error` when there is none (or it is gone).
  std::function<engine::GameObject*(const std::string& ref, std::string& error)> resolve;
  // The value a `Type.field` reference holds, as a field writes it; null with `error` otherwise.
  std::function<engine::Json(const std::string& ref, std::string& error)> fieldValue;
};

struct LevelOutcome {
  bool ok = true;
  std::string message;
};

bool IsLevelCheck(const std::string& kind, const std::vector<Token>& operands);
// Shape of a check's operands; an error text, or empty.
std::string LevelCheckShape(const std::string& kind, const std::vector<Token>& operands);
LevelOutcome CheckLevel(LevelCheckContext& context, const std::string& kind, const std::vector<Token>& operands);

}  // namespace app
