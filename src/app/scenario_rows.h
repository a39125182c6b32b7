#pragma once
// The topics of the scenario table; each topic file contributes its rows (scenario_table.h says
// how to add one). Shared helpers of the rows are here too.
#include <string>

#include "scenario_context.h"
#include "scenario_table.h"

namespace app {

Rows CoreRows();    // process, time, machine settings, expect and wait-until
Rows ObjectRows();  // objects, fields, operations, UI, physics
Rows AdRows();      // the ad network and what it shows
Rows LogRows();     // log, analytics events, preferences, online services, push messages
Rows DrivingRows(); // scene loading, the player vehicle, driving controls, the autopilot
Rows LevelRows();   // level play: the level's route, objects alive, render settings, textures, sizes
Rows InputRows();   // the player's pointer and keys, and the state digest of a session

// A number as the game would print it (a JSON number).
std::string Num(double v);

// The name of an asset a check names: the name itself, or for `Type.field` the asset that
// configured field holds (empty, with `error`, when it holds none).
std::string AssetNamed(ScenarioContext& s, const std::string& nameOrField, std::string& error);

// A check of the object its first operand names, `check(object, "\"name\"")` (the name empty
// while the context is not explaining); the reference's error when it names none.
template <class Check>
Outcome OnObject(ScenarioContext& s, const CheckCall& k, Check check) {
  std::string error;
  engine::GameObject* o = s.Resolve(k.operands[0].text(), error);
  if (o == nullptr) return Error(error);
  // Only a failure that is reported names the object.
  std::string name;
  if (s.explaining()) name.append("\"").append(o->name()).append("\"");
  return check(*o, name);
}

// The object a command's first operand names; null, with the command failed, when none.
engine::GameObject* ResolveOrFail(ScenarioContext& s, const Command& c);

// How a drive along a route goes: for how long at most, and with how much throttle at most.
struct DriveOptions {
  double seconds = 60;
  float throttle = 1;
  float kmh = 1e9f;   // the fastest it goes
  bool keys = false;  // by key presses through the keyboard path, ten decisions a second
};

// The autopilot along `route`'s children in order, as `drive-route` does it; a check.
void DriveAlong(ScenarioContext& s, engine::GameObject& route, const DriveOptions& options, const std::string& what);

}  // namespace app
