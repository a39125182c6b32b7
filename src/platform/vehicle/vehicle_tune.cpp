/*
 * Turns a JSON object into a VehicleTune and checks it on the way. One table pairs each plain
 * numeric key with its field and range; the range list and the parser both walk it, so they cannot
 * disagree. Parsing starts from a copy of a base tune, overwrites what the JSON gives, then checks
 * some merged values; a violation throws, so no partly read tune gets out.
 */
#include "vehicle_tune.h"

#include <algorithm>
#include <cstdio>

#include "engine/json_reader.h"

namespace vehicle {

namespace {

// Every tune value by its key, with the range a tune may give it: wide enough for any bus a tune
// may describe, narrow enough that the simulation stays finite at every corner of it (a test
// drives the bus at each bound). Units as in vehicle_tune.h.
struct Range {
  float min, max;
};
// The visitor gets the field by reference, so the parser can write through it. A new numeric field
// needs a line here to be listed by TuneRanges() and read from JSON; without one its key is
// rejected as unknown.
template <class Visit>
void ForEachValue(VehicleTune& t, Visit&& visit) {
  visit("suspensionStiffness", t.suspensionStiffness, Range{1, 200});
  visit("dampingCompression", t.dampingCompression, Range{0, 20});
  visit("dampingRelaxation", t.dampingRelaxation, Range{0, 20});
  visit("suspensionRestLength", t.suspensionRestLength, Range{0.05f, 2});
  visit("suspensionTravel", t.suspensionTravel, Range{0.01f, 1});
  visit("suspensionForceFactor", t.suspensionForceFactor, Range{1, 50});
  visit("frictionSlip", t.frictionSlip, Range{0, 10});
  visit("rollInfluence", t.rollInfluence, Range{0, 1});
  visit("topSpeed", t.topSpeed, Range{1, 400});
  visit("maxEngineTorque", t.maxEngineTorque, Range{0, 100000});
  visit("maxPower", t.maxPower, Range{0, 5000});
  visit("engineBrakeTorque", t.engineBrakeTorque, Range{0, 100000});
  visit("idleRpm", t.idleRpm, Range{100, 5000});
  visit("maxRpm", t.maxRpm, Range{200, 20000});
  visit("shiftUpRpm", t.shiftUpRpm, Range{100, 20000});
  visit("shiftDownRpm", t.shiftDownRpm, Range{100, 20000});
  visit("reverseRatio", t.reverseRatio, Range{0.1f, 100});
  visit("finalDrive", t.finalDrive, Range{0.1f, 50});
  visit("reverseTopSpeed", t.reverseTopSpeed, Range{1, 100});
  visit("rollingResistance", t.rollingResistance, Range{0, 0.5f});
  visit("brakeDecel", t.brakeDecel, Range{0, 50});
  visit("handbrakeDecel", t.handbrakeDecel, Range{0, 50});
  visit("maxSteerAngle", t.maxSteerAngle, Range{0, 80});
  visit("steerLateralAccel", t.steerLateralAccel, Range{0.1f, 50});
  visit("steerSpeed", t.steerSpeed, Range{0.1f, 50});
  visit("airDrag", t.airDrag, Range{0, 1000});
}

}  // namespace

const std::vector<TuneRange>& TuneRanges() {
  static const std::vector<TuneRange> ranges = [] {
    std::vector<TuneRange> out;
    VehicleTune t;
    ForEachValue(t, [&](const char* key, float&, Range r) { out.push_back({key, r.min, r.max}); });
    return out;
  }();
  return ranges;
}

VehicleTune TuneFromJson(const engine::Json& json, const VehicleTune& base) {
  if (!json.is_object()) throw engine::FieldError("a tune is a JSON object");
  VehicleTune t = base;
  std::vector<std::string> known{"name", "gearRatios"};
  ForEachValue(t, [&](const char* key, float& slot, Range range) {
    known.push_back(key);
    if (!json.contains(key)) return;
    const engine::Json& v = json[key];
    // The negated comparisons also refuse NaN, for which both are false. A topSpeed of 500 fails
    // against 1 to 400, and the message names both bounds.
    if (!v.is_number() || !(v.get<double>() >= range.min) || !(v.get<double>() <= range.max)) {
      char text[96];
      std::snprintf(text, sizeof text, "\"%s\" takes a number from %g to %g", key, range.min, range.max);
      throw engine::FieldError(text);
    }
    slot = v.get<float>();
  });
  // Has to follow the visit, which fills `known`. A misspelt key is thus an error instead of
  // quietly leaving the base value.
  for (const auto& [key, value] : json.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) throw engine::FieldError("unknown key \"" + key + "\"");
  if (json.contains("name")) {
    if (!json["name"].is_string()) throw engine::FieldError("\"name\" takes a text");
    t.name = json["name"].get<std::string>();
  }
  if (json.contains("gearRatios")) {
    const engine::Json& g = json["gearRatios"];
    if (!g.is_array() || g.empty() || g.size() > 12) throw engine::FieldError("\"gearRatios\" takes a list of 1 to 12 numbers");
    // A given list replaces the base's list as a whole: two ratios over a base of five leave two.
    t.gearRatios.clear();
    for (const auto& r : g) {
      if (!r.is_number() || !(r.get<double>() > 0) || r.get<double>() > 100)
        throw engine::FieldError("\"gearRatios\" takes ratios above 0 and up to 100");
      t.gearRatios.push_back(r.get<float>());
    }
  }
  // The two ranges overlap, so idleRpm 3000 with maxRpm 2000 passes both and fails only here. The
  // merged values are compared: a tune that gives just one of them is held against the base's
  // other.
  if (t.maxRpm <= t.idleRpm) throw engine::FieldError("\"maxRpm\" must lie above \"idleRpm\"");
  if (t.suspensionRestLength <= 0) throw engine::FieldError("\"suspensionRestLength\" must be above 0");
  return t;
}

}  // namespace vehicle
