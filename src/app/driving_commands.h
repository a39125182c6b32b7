#pragma once
// The scenario language's driving commands and checks: scene loading by index or name, the
// player vehicle's inputs (`bus ...`), holding on-screen controls, the autopilot (`drive-to`,
// `drive-route`), the `bus` and `tag:TAG` references, and the vehicle, position, camera view,
// pressed-state, material and package-settings checks. They drive through the inputs a player
// has and never move the bus, except `bus teleport`, which sets up a check.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game.h"
#include "scenario_script.h"

namespace app {

struct DrivingOutcome {
  bool ok = true;
  std::string message;  // "expected ..., got ...", or what went wrong
  bool isCheck = false; // a command that is also a check (drive-to) counts a pass when it holds
};

// What a driving command needs of the running session.
struct DrivingContext {
  Game& game;
  // An object by scenario reference (names, Type.field, /n, and the driving references).
  std::function<engine::GameObject*(const std::string& ref, std::string& error)> resolve;
};

// The commands and checks of this file, by name.
bool IsDrivingCommand(const std::string& name);
bool IsDrivingCheck(const std::string& kind, size_t operands);
// Shape of a command's or a check's operands; an error text, or empty.
std::string DrivingCommandShape(const std::string& name, const std::vector<Token>& args);
std::string DrivingCheckShape(const std::string& kind, const std::vector<Token>& operands);

// Runs a command (the shape already checked).
DrivingOutcome RunDrivingCommand(DrivingContext& context, const std::string& name, const std::vector<Token>& args);
DrivingOutcome CheckDriving(DrivingContext& context, const std::string& kind, const std::vector<Token>& operands);

// The driving references: "bus" (the player vehicle's object) and "tag:TAG" (the first active
// object with that tag, in hierarchy order). Returns false when `base` is neither; otherwise
// `out` is the object, or null with `error` saying why.
bool ResolveDrivingRef(engine::World& world, const std::string& base, engine::GameObject*& out, std::string& error);

// The lines `print REF` adds for an object: its world position and rotation.
std::string DescribePose(const engine::GameObject& object);

}  // namespace app
