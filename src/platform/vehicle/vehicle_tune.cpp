#include "vehicle_tune.h"

#include <algorithm>

namespace vehicle {

namespace {

// Every tune value by its key, for reading and writing one list.
template <class Visit>
void ForEachValue(VehicleTune& t, Visit&& visit) {
  visit("suspensionStiffness", t.suspensionStiffness);
  visit("dampingCompression", t.dampingCompression);
  visit("dampingRelaxation", t.dampingRelaxation);
  visit("suspensionRestLength", t.suspensionRestLength);
  visit("suspensionTravel", t.suspensionTravel);
  visit("suspensionForceFactor", t.suspensionForceFactor);
  visit("frictionSlip", t.frictionSlip);
  visit("rollInfluence", t.rollInfluence);
  visit("topSpeed", t.topSpeed);
  visit("maxEngineTorque", t.maxEngineTorque);
  visit("maxPower", t.maxPower);
  visit("engineBrakeTorque", t.engineBrakeTorque);
  visit("idleRpm", t.idleRpm);
  visit("maxRpm", t.maxRpm);
  visit("shiftUpRpm", t.shiftUpRpm);
  visit("shiftDownRpm", t.shiftDownRpm);
  visit("reverseRatio", t.reverseRatio);
  visit("finalDrive", t.finalDrive);
  visit("reverseTopSpeed", t.reverseTopSpeed);
  visit("rollingResistance", t.rollingResistance);
  visit("brakeDecel", t.brakeDecel);
  visit("handbrakeDecel", t.handbrakeDecel);
  visit("maxSteerAngle", t.maxSteerAngle);
  visit("steerLateralAccel", t.steerLateralAccel);
  visit("steerSpeed", t.steerSpeed);
  visit("airDrag", t.airDrag);
}

}  // namespace

VehicleTune TuneFromJson(const engine::Json& json, const VehicleTune& base) {
  if (!json.is_object()) throw engine::FieldError("a tune is a JSON object");
  VehicleTune t = base;
  std::vector<std::string> known{"name", "gearRatios"};
  ForEachValue(t, [&](const char* key, float& slot) {
    known.push_back(key);
    if (!json.contains(key)) return;
    const engine::Json& v = json[key];
    if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 1e7)
      throw engine::FieldError(std::string("\"") + key + "\" takes a number from 0 to 10000000");
    slot = v.get<float>();
  });
  for (const auto& [key, value] : json.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) throw engine::FieldError("unknown key \"" + key + "\"");
  if (json.contains("name")) {
    if (!json["name"].is_string()) throw engine::FieldError("\"name\" takes a text");
    t.name = json["name"].get<std::string>();
  }
  if (json.contains("gearRatios")) {
    const engine::Json& g = json["gearRatios"];
    if (!g.is_array() || g.empty() || g.size() > 12) throw engine::FieldError("\"gearRatios\" takes a list of 1 to 12 numbers");
    t.gearRatios.clear();
    for (const auto& r : g) {
      if (!r.is_number() || !(r.get<double>() > 0) || r.get<double>() > 100)
        throw engine::FieldError("\"gearRatios\" takes ratios above 0 and up to 100");
      t.gearRatios.push_back(r.get<float>());
    }
  }
  if (t.maxRpm <= t.idleRpm) throw engine::FieldError("\"maxRpm\" must lie above \"idleRpm\"");
  if (t.suspensionRestLength <= 0) throw engine::FieldError("\"suspensionRestLength\" must be above 0");
  return t;
}

engine::Json TuneToJson(const VehicleTune& tune) {
  VehicleTune t = tune;
  engine::Json out = {{"name", t.name}};
  ForEachValue(t, [&](const char* key, float& slot) { out[key] = slot; });
  out["gearRatios"] = t.gearRatios;
  return out;
}

}  // namespace vehicle
