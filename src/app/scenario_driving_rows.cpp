// Scenario rows of driving: scene loading by index or name, the player vehicle's inputs
// (`bus ...`), the autopilot (`drive-to`, `drive-route`), the `bus`
// and `tag:TAG` references, and the vehicle, position, camera view, pressed-state, material and
// package-settings checks. They drive through the inputs a player has and never move the bus,
// except `bus teleport`, which sets up a check.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "key_driver.h"
#include "level/level.h"
#include "scenario_rows.h"
#include "vehicle/vehicle.h"

namespace app {

using engine::GameObject;
using engine::Vec3;

namespace {

// Short figures for messages about positions and speeds.
std::string Figure(double v) {
  // Four significant digits: 12.3456 becomes 12.35 and 123456 becomes 1.235e+05. The longest such
  // text is far shorter than the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

std::string Triple(const Vec3& v) { return Figure(v.x) + " " + Figure(v.y) + " " + Figure(v.z); }

// Looks the vehicle up afresh at every call, so no row keeps a pointer from an earlier command.
// The error is written only when the result is null.
vehicle::Vehicle* PlayerVehicle(std::string& error) {
  vehicle::Vehicle* v = vehicle::ActivePlayerVehicle();
  if (v == nullptr) error = "there is no player vehicle (no Vehicle on an object tagged \"Player\")";
  return v;
}

// Runs `act` on the player vehicle, or reports that there is none.
template <class Act>
void WithBus(ScenarioContext& s, Act act) {
  // The action runs before this function returns, which is why the rows may hand in lambdas that
  // capture their locals by reference.
  std::string error;
  if (vehicle::Vehicle* bus = PlayerVehicle(error)) act(*bus);
  else s.Fail(error);
}

// The one VehicleCamera of the loaded scenes (the active one when there are several).
vehicle::VehicleCamera* TheCamera(engine::EngineWorld& world, std::string& error) {
  // The list can hold inactive cameras as well, so the loop below takes the first active one. The
  // casts are sound because the search was for this very type.
  std::vector<engine::Component*> all = world.FindComponents(engine::TypeOf<vehicle::VehicleCamera>(), true);
  for (engine::Component* c : all)
    if (c->gameObject().activeInHierarchy()) return static_cast<vehicle::VehicleCamera*>(c);
  // With no active camera the first one found still answers, so its view can be checked while it
  // is switched off.
  if (!all.empty()) return static_cast<vehicle::VehicleCamera*>(all.front());
  error = "no VehicleCamera in the loaded scenes";
  return nullptr;
}

// These words are compared with the operand of the `view` check, so they must stay the same as
// that row's choices. A new view needs an entry in both places.
const char* ViewName(vehicle::VehicleCameraView v) {
  switch (v) {
    case vehicle::VehicleCameraView::Chase: return "chase";
    case vehicle::VehicleCameraView::Fixed: return "fixed";
    case vehicle::VehicleCameraView::Cab: return "cab";
  }
  return "?";
}

// The angle between the object's own up direction and the world's: 0 when level, 90 on its side,
// 180 upside down. An up.y of 0.5 gives 60 degrees.
float TiltDegrees(const GameObject& o) {
  Vec3 up = o.transform().rotation().Rotate({0, 1, 0});
  // Rounding can push the quotient slightly past 1, where acos gives no number, hence the clamp.
  // The small minimum length avoids a division by zero.
  return std::acos(std::clamp(up.y / std::max(up.Length(), 1e-6f), -1.0f, 1.0f)) * 57.2957795f;
}

// A whole number written as a word, within int.
bool WholeWord(const Token& t, int& value) {
  const std::string& w = t.text;
  if (t.kind != Token::Kind::Word || w.empty()) return false;
  // The whole word must be used up and fit: 12 is taken, while 12a and a number too large for int
  // are refused. A minus sign is accepted, so callers test the range themselves, and they must not
  // use `value` after a false result.
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
  return ec == std::errc() && end == w.data() + w.size();
}

// Runs the autopilot along `route` until the bus stands within the arrival radius of its last
// point, or `seconds` of game time have gone by. A check: it passes when the bus arrived.
void Drive(ScenarioContext& s, vehicle::Vehicle& bus, std::vector<vehicle::Autopilot::Waypoint> waypoints,
           const DriveOptions& options, const std::string& what) {
  const double seconds = options.seconds;
  // An empty route has no last point, and everything below measures against route.back().
  if (waypoints.empty()) {
    s.Fail(what + " has no points to drive to");
    return;
  }
  // The positions are copied out now because the waypoints themselves are moved into the pilot on
  // the next lines.
  std::vector<Vec3> route;
  for (const auto& w : waypoints) route.push_back(w.position);
  auto pilot = std::make_shared<vehicle::Autopilot>(std::move(waypoints));
  // Both limits are set before the pilot is handed to the bus, so they hold from its first frame.
  pilot->LimitThrottle(options.throttle);
  pilot->LimitSpeed(options.kmh);
  // Frames run below and may remove the bus, for instance when a scene loads. After the first
  // frame the bus is reached through this handle, which then tests false; the `bus` reference must
  // not be used there.
  engine::Handle<vehicle::Vehicle> handle = bus.Self<vehicle::Vehicle>();
  Game& game = s.game();
  std::shared_ptr<KeyDriver> keys;
  // With keys the driver wraps the same pilot, so the loop below can ask the pilot for its arrival
  // in both cases.
  if (options.keys) {
    keys = std::make_shared<KeyDriver>(game.world(), pilot);
    bus.SetDriver(keys);
  } else {
    bus.SetDriver(pilot);
  }
  // However the drive ends, the bus is left with no driver and its inputs (or keys) let go.
  auto stopDriving = [&] {
    // Done outside the handle test, because keys that are still held have to be let go even when
    // the bus no longer exists.
    if (keys) keys->LetGo();
    if (handle) {
      handle->SetDriver(nullptr);
      handle->ReleaseInputs();
    }
  };
  // Unscaled time, as in `wait`, so slow motion or a stopped time scale does not stretch the
  // limit.
  double start = game.world().unscaledTime();
  bool arrived = false;
  auto distanceLeft = [&] {
    // Measured on the ground plane: a point 3 away in x, 4 in z and 10 in height is 5 away. It
    // reads through the handle, so call it only after testing that the bus still exists.
    Vec3 d = handle->transform().position() - route.back();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  // A level's attempt that ends on the way (a finish entered, a fail zone, the hit limit) ends
  // the drive as arrived; the checks that follow judge the outcome.
  const bool inLevel = UI_Handler::instance && !level::AttemptEnded();
  // The order of the tests matters. Arrival comes before the time limit, so a bus that arrives in
  // the very last frame passes, and the frame comes last, so a limit of 0 seconds tests once and
  // runs none.
  while (true) {
    // Tested before the handle, so an attempt that ended counts as arrived even if the bus went
    // away with it.
    if (inLevel && level::AttemptEnded()) {
      stopDriving();
      s.Pass();
      return;
    }
    if (!handle) break;
    // All three must hold. Near and slow would both be true at once for a bus standing at the
    // start of a route that begins beside its last point, so the pilot has to agree. The speed is
    // taken without its sign, so rolling backwards counts as moving too.
    if (distanceLeft() <= vehicle::Autopilot::kArrivalRadius && std::fabs(handle->speed) < 2.0f && pilot->arrived()) {
      arrived = true;
      break;
    }
    if (game.world().unscaledTime() - start >= seconds) break;
    game.Frame();
  }
  // Every way out of the loop that leads here lets go of the bus before a result is reported, so
  // the commands that follow find no driver on it.
  stopDriving();
  // The failure text at the end reads the bus through the handle, so a removed bus must be
  // reported separately first.
  if (!handle) {
    s.Fail(what + ": the player vehicle was removed on the way");
    return;
  }
  if (arrived) {
    s.Pass();
    return;
  }
  s.Fail("expected the bus within " + Figure(vehicle::Autopilot::kArrivalRadius) + " of " + Triple(route.back()) + " (" + what +
         ") within " + Figure(seconds) + " s, got " + Triple(handle->transform().position()) + " at " + Figure(handle->speed) +
         " km/h, " + Figure(distanceLeft()) + " away");
}

}  // namespace

// Reads operand 0, so a row that uses it must have its REF first. A null result has already been
// reported at the command's line, and the caller should simply return.
GameObject* ResolveOrFail(ScenarioContext& s, const Command& c) {
  std::string error;
  GameObject* o = s.Resolve(c.operands[0].text(), error);
  if (o == nullptr) s.Fail(error);
  return o;
}

// The route is read inside the lambda, so without a player vehicle it is not read at all. `what`
// is put into the failure texts as the name of the drive. An object that yields no waypoints fails
// in Drive.
void DriveAlong(ScenarioContext& s, GameObject& route, const DriveOptions& options, const std::string& what) {
  WithBus(s, [&](vehicle::Vehicle& bus) { Drive(s, bus, vehicle::Autopilot::RouteOf(route), options, what); });
}

namespace {

// `drive-to REF [within S]`, `drive-route REF [within S] [throttle X]` and `drive-keys REF [within S]`
// (the route: REF's children in order).
void DriveCommand(ScenarioContext& s, const Command& c) {
  // Serves three rows and tells them apart by the command's name, so renaming a row means changing
  // the comparisons here as well. An optional operand that is not present leaves the default of
  // DriveOptions in force.
  WithBus(s, [&](vehicle::Vehicle& bus) {
    GameObject* target = ResolveOrFail(s, c);
    if (target == nullptr) return;
    DriveOptions options;
    if (c.operands[1].present) options.seconds = c.operands[1].number;
    // The size is tested first because only `drive-route` declares a third operand; the other two
    // rows have no index 2 to read.
    if (c.operands.size() > 2 && c.operands[2].present) options.throttle = static_cast<float>(c.operands[2].number);
    options.keys = c.name == "drive-keys";
    // The two route rows take REF's children as waypoints, while `drive-to` falls through to a
    // route of a single point.
    if (c.name != "drive-to") {
      DriveAlong(s, *target, options, c.name + " " + c.operands[0].text());
      return;
    }
    // The target's position is copied now, so the bus drives to where the object stood at the
    // start and does not follow it if it moves.
    Drive(s, bus, {{target->transform().position()}}, options, c.name + " " + c.operands[0].text());
  });
}

// An input of the bus from a number operand, held until changed.
CommandRow BusInput(std::string name, double min, double max, std::string help, float vehicle::Vehicle::*input) {
  // Makes a row that writes one float of the vehicle, chosen by the member pointer: `bus steer
  // -0.5` stores -0.5 in steerInput. The value is written once and stays because nothing here
  // resets it; `bus release` or the end of a drive does.
  return {.name = std::move(name),
          .operands = {Number("X", min, max)},
          .needs = Needs::Game,
          .help = std::move(help),
          .run = [input](ScenarioContext& s, const Command& c) {
            WithBus(s, [&](vehicle::Vehicle& bus) { bus.*input = static_cast<float>(c.operands[0].number); });
          }};
}

// D and 1 both select the first forward gear. The upper limit comes from the vehicle itself, so a
// gear that the row's validate step let through can still fail here.
void Gear(ScenarioContext& s, const Command& c) {
  WithBus(s, [&](vehicle::Vehicle& bus) {
    const Operand& g = c.operands[0];
    int number = 0;
    if (g.IsWord("R")) bus.gear = vehicle::Vehicle::kReverse;
    else if (g.IsWord("N")) bus.gear = vehicle::Vehicle::kNeutral;
    else if (g.IsWord("D")) bus.gear = 1;
    else if (WholeWord(g.token, number) && number >= 1 && number <= bus.gearCount()) bus.gear = number;
    else s.Fail("bus gear takes R, N, D or a forward gear from 1 to " + std::to_string(bus.gearCount()));
  });
}

// A check's number operand (a value, with or without ~TOLERANCE) against a number.
bool NumberFits(const Operand& want, double actual) {
  // Without a tolerance both sides are rounded to float first. A field that holds 0.1 as a float
  // is not equal to the double 0.1, but it is once both are floats. A wanted value that is no
  // number does not fit.
  if (want.tolerance) return want.Matches(actual);
  return want.value.is_number() && static_cast<float>(want.value.get<double>()) == static_cast<float>(actual);
}

// Reads the field by name through the type registry and compares it as JSON, so a newly registered
// field can be checked without a change here. The gear words are handled first, then numbers, then
// everything else.
Outcome CheckVehicle(ScenarioContext&, const CheckCall& k) {
  std::string error;
  vehicle::Vehicle* bus = PlayerVehicle(error);
  if (bus == nullptr) return Error(error);
  const std::string& fieldName = k.operands[0].text();
  const Operand& want = k.operands[1];
  // Asks for the type of the actual object, so the fields of a derived vehicle type are found if
  // it has one.
  const engine::FieldInfo* field = bus->Type().FindField(fieldName);
  if (field == nullptr) return Error("a vehicle has no field \"" + fieldName + "\"");
  engine::Json actual = field->ops->Write(field->slot(bus));
  // The field holds a number, so these words need a rule of their own. R and N stand for one value
  // each, while D accepts any forward gear: it holds in gear 1 and in gear 3.
  if (fieldName == "gear" && (want.IsWord("R") || want.IsWord("N") || want.IsWord("D"))) {
    int g = actual.get<int>();
    bool ok = want.IsWord("R") ? g == vehicle::Vehicle::kReverse : want.IsWord("N") ? g == vehicle::Vehicle::kNeutral : g >= 1;
    if (ok) return Pass();
    return Got("gear " + want.text(), actual.dump());
  }
  if (actual.is_number()) {
    // A word given for a number field is a mistake in the row and is reported as such, not as a
    // mismatch.
    if (!want.tolerance && !want.value.is_number()) return Error("vehicle " + fieldName + " takes a number");
    if (NumberFits(want, actual.get<double>())) return Pass();
    return Got("vehicle " + fieldName + " " + want.text(), Figure(actual.get<double>()));
  }
  // JSON equality goes by type as well: the text "true" does not equal the value true.
  if (want.value == actual) return Pass();
  // A string is shown as it is, since dump would put quotes around it.
  return Got("vehicle " + fieldName + " " + want.text(), actual.is_string() ? actual.get<std::string>() : actual.dump());
}


Outcome CheckPosition(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    Vec3 p = o.transform().position();
    const float actual[3] = {p.x, p.y, p.z};
    // Operand 0 is the REF, so the axes begin at 1. The first axis that is off fails the check,
    // and the message gives all three, so the whole position can be seen at once.
    for (int i = 0; i < 3; ++i)
      if (!k.operands[1 + i].Matches(actual[i]))
        return Got(name + " at " + k.operands[1].text() + " " + k.operands[2].text() + " " + k.operands[3].text(), Triple(p));
    return Pass();
  });
}

Outcome CheckNearObject(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    std::string error;
    GameObject* other = s.Resolve(k.operands[1].text(), error);
    if (other == nullptr) return Error(error);
    const Operand& dist = k.operands[2];
    // The full distance in space, height included, unlike the flat distance used for arriving.
    float d = (o.transform().position() - other->transform().position()).Length();
    // A tolerance widens the limit: with a distance of 5 and a tolerance of 0.5 the check holds up
    // to and including 5.5.
    if (d <= dist.number + dist.tolerance.value_or(0)) return Pass();
    return Got(name + " within " + dist.text() + " of \"" + other->name() + "\"", Figure(d) + " apart");
  });
}

Outcome CheckUpright(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    bool wanted = k.operands[1].flag;
    float tilt = TiltDegrees(o);
    // Exactly 60 degrees still counts as upright. A bus on its side, at about 90, does not.
    bool upright = tilt <= 60;
    if (upright == wanted) return Pass();
    return Got(name + (wanted ? " upright" : " not upright"), "tilted " + Figure(tilt) + " degrees");
  });
}

Outcome CheckPressed(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    bool wanted = k.operands[1].flag;
    bool pressed;
    // The button is looked for first, so it decides on an object that carries both kinds. An
    // object with neither is an error whichever state was wanted.
    if (auto* b = o.GetComponent<vehicle::VehicleButton>()) pressed = b->pressed;
    else if (auto* w = o.GetComponent<vehicle::SteeringWheel>()) pressed = w->pressed;
    else return Error(name + " is not a driving control");
    if (pressed == wanted) return Pass();
    return Got(name + (wanted ? " pressed" : " not pressed"), pressed ? "pressed" : "not pressed");
  });
}

Outcome CheckView(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  vehicle::VehicleCamera* camera = TheCamera(s.game().world(), error);
  if (camera == nullptr) return Error(error);
  const std::string& want = k.operands[0].text();
  // Compared as words, which is why ViewName and the row's choices must agree.
  if (want == ViewName(camera->view)) return Pass();
  return Got("the " + want + " view", std::string("the ") + ViewName(camera->view) + " view");
}

// Whether the object's origin shows in the picture of the camera on screen: in front of it,
// nearer than its far clip and within its field of view (vertical, at the canvas's 16:9).
Outcome CheckInView(ScenarioContext& s, const CheckCall& k) {
  // Pure geometry on the object's origin: an object hidden behind another one counts as in view,
  // and a large object whose origin lies outside the picture does not.
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    const engine::Camera* camera = engine::Camera::Rendering(s.game().world());
    if (camera == nullptr) return Error("no camera draws the picture");
    constexpr float kAspect = 16.0f / 9.0f;
    const engine::Transform& eye = camera->transform();
    // Moves the point into the camera's own axes, with x across, y up and z ahead. The offset is
    // taken first and then turned by the inverse rotation; the other order would turn the camera's
    // position too.
    const Vec3 v = eye.rotation().Inverse().Rotate(o.transform().position() - eye.position());
    // Half the picture's height at distance 1. For a field of view of 60 degrees it is about
    // 0.577, so at 10 ahead the picture reaches 5.77 up and, at 16:9, 10.26 to the side.
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    // Where it lands in the picture: -1 to 1 across and up, when in front of the camera.
    const float across = v.z > 0 ? v.x / (v.z * tanHalf * kAspect) : 0, up = v.z > 0 ? v.y / (v.z * tanHalf) : 0;
    // A point that is not ahead has 0 for both figures above, which would look like the centre of
    // the picture. The depth tests have to refuse it.
    const bool inView = v.z > camera->nearClipPlane && v.z < camera->farClipPlane && std::fabs(across) <= 1 && std::fabs(up) <= 1;
    if (inView == k.operands[1].flag) return Pass();
    // Worked out for either wish, so a failed "out of view" also tells where the object shows. A
    // point between the camera and its near clip gets the last wording, and its distance tells why
    // it was refused.
    std::string where = v.z <= 0 ? "behind the camera"
                        : v.z >= camera->farClipPlane
                            ? "past the far clip, " + Figure(v.z) + " away"
                            : "at " + Figure(across) + " " + Figure(up) + " of the picture (-1 to 1 across and up), " + Figure(v.z) + " ahead";
    return Got(name + (k.operands[1].flag ? " in view" : " out of view"), where);
  });
}

Outcome CheckMaterialColour(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  const std::string name = AssetNamed(s, k.operands[0].text(), error);
  // The error text is what tells a failed lookup; the name is not used until it has been tested.
  if (!error.empty()) return Error(error);
  std::shared_ptr<engine::Material> m = s.game().world().assets().FindMaterial(name);
  if (!m) return Error("no material \"" + name + "\" in the catalog");
  const float actual[4] = {m->color.r, m->color.g, m->color.b, m->color.a};
  // Operand 1 is the word `color`, so the four channels start at 2. Alpha is compared like the
  // others, and the first channel that is off fails the check.
  for (int i = 0; i < 4; ++i)
    if (!k.operands[2 + i].Matches(actual[i]))
      return Got("material \"" + name + "\" colour " + k.operands[2].text() + " " + k.operands[3].text() + " " +
                     k.operands[4].text() + " " + k.operands[5].text(),
                 Figure(actual[0]) + " " + Figure(actual[1]) + " " + Figure(actual[2]) + " " + Figure(actual[3]));
  return Pass();
}

// The pointer is tested before its object is taken; PlayerVehicle has already filled in the error
// when it is null.
GameObject* ResolveBus(ScenarioContext&, const std::string&, std::string& error) {
  vehicle::Vehicle* v = PlayerVehicle(error);
  return v ? &v->gameObject() : nullptr;
}

GameObject* ResolveTag(ScenarioContext& s, const std::string& tag, std::string& error) {
  GameObject* found = nullptr;
  s.game().world().ForEachObject([&](GameObject& o) {
    // The walk goes on over the remaining objects after a hit, so the null test is what keeps the
    // first match from being replaced by a later one.
    if (found == nullptr && o.activeInHierarchy() && o.CompareTag(tag)) found = &o;
  });
  if (found == nullptr) error = "no active object tagged \"" + tag + "\"";
  return found;
}

}  // namespace

// Rows that act on the vehicle go through WithBus at every run, so a missing vehicle fails that
// row and the scenario goes on. The vehicle-settings rows work on shared settings and need no
// vehicle.
Rows DrivingRows() {
  Rows rows;
  auto& commands = rows.commands;
  commands.push_back({.name = "load-scene",
                      .operands = {Text("INDEX|NAME")},
                      .needs = Needs::Game,
                      .help = "loads a scene by build index or by name (a scene outside the build too), as the "
                              "engine's scene loading does, and runs the frame in which it takes effect",
                      .run = [](ScenarioContext& s, const Command& c) {
                        engine::EngineWorld& world = s.game().world();
                        int index = 0;
                        // A whole number written as a word is a build index; anything else, such
                        // as a name that merely starts with digits, is loaded by name.
                        if (WholeWord(c.operands[0].token, index)) world.LoadScene(index);
                        else world.LoadScene(c.operands[0].text());
                        // The load takes effect in a frame. Without this one the next row would
                        // still look at the old scene.
                        s.game().Frame();
                      }});
  commands.push_back({.name = "bus engine",
                      .operands = {OnOff()},
                      .needs = Needs::Game,
                      .help = "starts or stops the player vehicle's engine",
                      .run = [](ScenarioContext& s, const Command& c) {
                        WithBus(s, [&](vehicle::Vehicle& bus) {
                          if (c.operands[0].flag) bus.StartEngine();
                          else bus.StopEngine();
                        });
                      }});
  // The three input rows differ in range and in the float they write. Throttle and brake run from
  // 0 to 1, while steering has a sign for its direction.
  commands.push_back(BusInput("bus throttle", 0, 1, "the throttle input, held until changed", &vehicle::Vehicle::fuelInput));
  commands.push_back(BusInput("bus brake", 0, 1, "the brake input, held until changed", &vehicle::Vehicle::brakeInput));
  commands.push_back(BusInput("bus steer", -1, 1, "the steering input (-1 is full left), held until changed",
                              &vehicle::Vehicle::steerInput));
  commands.push_back({.name = "bus handbrake",
                      .operands = {OnOff()},
                      .needs = Needs::Game,
                      .help = "pulls or releases the handbrake",
                      .run = [](ScenarioContext& s, const Command& c) {
                        WithBus(s, [&](vehicle::Vehicle& bus) { bus.handbrake = c.operands[0].flag; });
                      }});
  commands.push_back({.name = "bus gear",
                      .operands = {Word("R|N|D|1..n")},
                      .needs = Needs::Game,
                      .help = "reverse, neutral, drive or a forward gear",
                      .run = Gear,
                      .validate = [](const Operands& ops) -> std::string {
                        int number = 0;
                        const Operand& g = ops[0];
                        // Checked when the script is read, with no vehicle at hand, so only the
                        // lower limit can be tested: `bus gear 0` is refused here, and a gear
                        // above the vehicle's last one fails when the command runs.
                        if (g.IsWord("R") || g.IsWord("N") || g.IsWord("D") || (WholeWord(g.token, number) && number >= 1)) return "";
                        return "bus gear takes R, N, D or a forward gear from 1, got " + g.text();
                      }});
  commands.push_back({.name = "bus release",
                      .needs = Needs::Game,
                      .help = "every input of the player vehicle back to zero",
                      .run = [](ScenarioContext& s, const Command&) {
                        WithBus(s, [](vehicle::Vehicle& bus) { bus.ReleaseInputs(); });
                      }});
  commands.push_back({.name = "bus teleport",
                      .operands = {Ref(), Number("UP", -kMaxSeconds, kMaxSeconds).Optional()},
                      .needs = Needs::Game,
                      .help = "puts the player vehicle at REF's world position (UP units higher) and rotation, at "
                              "rest (to set up a check, never to complete a level)",
                      .run = [](ScenarioContext& s, const Command& c) {
                        WithBus(s, [&](vehicle::Vehicle& bus) {
                          GameObject* target = ResolveOrFail(s, c);
                          if (target == nullptr) return;
                          double up = c.operands[1].present ? c.operands[1].number : 0;
                          // A copy of the position, so REF may be the bus itself: `bus teleport
                          // bus 2` lifts it by 2 from where it stood.
                          Vec3 p = target->transform().position();
                          bus.transform().SetPosition({p.x, p.y + static_cast<float>(up), p.z});
                          bus.transform().SetRotation(target->transform().rotation());
                          // Comes after the move, so the bus does not carry its earlier motion on
                          // from the new place.
                          bus.ResetMotion();
                        });
                      }});
  commands.push_back({.name = "bus place",
                      .operands = {Ref(), Number("DX", -kAnyNumber, kAnyNumber), Number("DZ", -kAnyNumber, kAnyNumber),
                                   Number("YAW", -kAnyNumber, kAnyNumber)},
                      .needs = Needs::Game,
                      .help = "puts the player vehicle at rest at REF's position moved DX along REF's right and DZ "
                              "along its forward, with REF's heading turned by YAW degrees (to set up a check, never "
                              "to complete a level)",
                      .run = [](ScenarioContext& s, const Command& c) {
                        WithBus(s, [&](vehicle::Vehicle& bus) {
                          GameObject* target = ResolveOrFail(s, c);
                          if (target == nullptr) return;
                          const engine::Transform& t = target->transform();
                          // REF's own axes in world directions. If its forward points along world
                          // x, a DZ of 5 adds 5 to x; on a tilted REF the offset follows the
                          // slope.
                          Vec3 right = t.rotation().Rotate({1, 0, 0}), forward = t.rotation().Rotate({0, 0, 1});
                          auto dx = static_cast<float>(c.operands[1].number), dz = static_cast<float>(c.operands[2].number);
                          auto yaw = static_cast<float>(c.operands[3].number);
                          // Both values are worked out before the bus moves, so REF may be the bus
                          // or one of its children. The yaw stands on the right of the product and
                          // so turns about REF's own up axis, which keeps REF's tilt.
                          bus.transform().SetPositionAndRotation(t.position() + right * dx + forward * dz,
                                                                 t.rotation() * engine::Quat::FromEuler({0, yaw, 0}));
                          bus.ResetMotion();
                        });
                      }});
  // DriveCommand reads these operands by position: REF at 0, the seconds at 1 and, where a row has
  // it, the throttle at 2.
  commands.push_back({.name = "drive-to",
                      .operands = {Ref(), Number("SECONDS", 0, kMaxSeconds).After("within").Optional()},
                      .needs = Needs::Game,
                      .help = "the autopilot drives the player vehicle to REF (within its arrival radius) with "
                              "throttle, brake, steer and gear only; fails if it has not arrived after that much game "
                              "time (default 60 s)",
                      .run = DriveCommand});
  commands.push_back({.name = "drive-keys",
                      .operands = {Ref(), Number("SECONDS", 0, kMaxSeconds).After("within").Optional()},
                      .needs = Needs::Game,
                      .help = "as drive-route, but by key presses and releases alone, through the keyboard path (the "
                              "arrows, Space and the gear keys of config/keys.json), deciding ten times a second as a "
                              "person would",
                      .run = DriveCommand});
  commands.push_back({.name = "drive-route",
                      .operands = {Ref(), Number("SECONDS", 0, kMaxSeconds).After("within").Optional(),
                                   Number("X", 0, 1).After("throttle").Optional()},
                      .needs = Needs::Game,
                      .help = "as drive-to, through REF's children in order (a child named Back... reached backing "
                              "up), pressing the throttle at most X (default 1)",
                      .run = DriveCommand});

  commands.push_back({.name = "vehicle-settings preset",
                      .operands = {Integer("N", 0, kMaxCount)},
                      .needs = Needs::Game,
                      .help = "selects handling preset N of config/vehicle.json for every vehicle, as a level's set-up "
                              "does (4 is the stunt handling, 5 the parking handling); kept until set again or the "
                              "process ends",
                      .run = [](ScenarioContext&, const Command& c) {
                        // A setting shared by all vehicles, so it is made without looking for the
                        // player's and works in a scene that has none.
                        vehicle::VehicleSettings::SelectPreset(static_cast<int>(c.operands[0].number));
                      }});
  commands.push_back({.name = "vehicle-settings autogear",
                      .operands = {OnOff()},
                      .needs = Needs::Game,
                      .help = "switches the automatic gearbox of every vehicle on or off, as a level's set-up does",
                      .run = [](ScenarioContext&, const Command& c) {
                        vehicle::VehicleSettings::SetAutomaticGear(c.operands[0].flag);
                      }});

  auto& checks = rows.checks;
  checks.push_back({.name = "vehicle",
                    .operands = {Word("FIELD"), Value()},
                    .help = "a field of the player vehicle (`engineRunning`, `fuelInput`, `speed`, `gear` with "
                            "R|N|D or a number, `topSpeed`, `maxEngineTorque`, `highBeam`, `lowBeam`, ...)",
                    .evaluate = CheckVehicle});
  // Compares the shared setting itself and does not ask a vehicle which handling it uses.
  checks.push_back({.name = "vehicle-settings preset",
                    .operands = {Integer("N", 0, kMaxCount)},
                    .help = "the handling preset chosen",
                    .evaluate = [](ScenarioContext&, const CheckCall& k) {
                      const Operand& want = k.operands[0];
                      if (want.Matches(vehicle::VehicleSettings::preset)) return Pass();
                      return Got("vehicle preset " + want.text(), std::to_string(vehicle::VehicleSettings::preset));
                    }});
  checks.push_back({.name = "vehicle-settings control",
                    .operands = {Choice({"wheel", "buttons"})},
                    .help = "the driving controls chosen: a steering wheel or buttons",
                    .evaluate = [](ScenarioContext&, const CheckCall& k) {
                      // Any control type other than the steering wheel is reported as buttons, so
                      // a third kind would need its own word here and among the choices.
                      const char* actual =
                          vehicle::VehicleSettings::controlType == vehicle::VehicleControlType::SteeringWheel ? "wheel" : "buttons";
                      if (k.operands[0].text() == actual) return Pass();
                      return Got("vehicle controls " + k.operands[0].text(), actual);
                    }});
  checks.push_back({.name = "vehicle-settings autogear",
                    .operands = {Bool()},
                    .help = "whether the gearbox is automatic",
                    .evaluate = [](ScenarioContext&, const CheckCall& k) {
                      bool on = k.operands[0].flag;
                      if (vehicle::VehicleSettings::automaticGear == on) return Pass();
                      return Got(std::string("automatic gear ") + (on ? "on" : "off"),
                                 vehicle::VehicleSettings::automaticGear ? "on" : "off");
                    }});
  // CheckPosition takes the axes from operands 1 to 3 in this order. Each one has its own
  // tolerance, so a row can be strict about the height and loose about the rest.
  checks.push_back({.name = "position",
                    .operands = {Ref(), Number("X", -kAnyNumber, kAnyNumber), Number("Y", -kAnyNumber, kAnyNumber),
                                 Number("Z", -kAnyNumber, kAnyNumber)},
                    .help = "the object's world position",
                    .evaluate = CheckPosition});
  checks.push_back({.name = "near",
                    .operands = {Ref(), Ref(), Number("DIST", 0, kAnyNumber)},
                    .help = "the two objects' world positions within that distance",
                    .evaluate = CheckNearObject});
  checks.push_back({.name = "upright",
                    .operands = {Ref(), Bool()},
                    .help = "the object's up vector within 60 degrees of vertical",
                    .evaluate = CheckUpright});
  checks.push_back({.name = "view",
                    .operands = {Choice({"chase", "fixed", "cab"})},
                    .help = "the vehicle camera's view",
                    .evaluate = CheckView});
  checks.push_back({.name = "in-view",
                    .operands = {Ref(), Bool()},
                    .help = "whether the object's origin shows in the picture of the camera on screen (in front of it, "
                            "nearer than its far clip, within its field of view at 16:9)",
                    .evaluate = CheckInView});
  checks.push_back({.name = "pressed",
                    .operands = {Ref(), Bool()},
                    .help = "whether the driving control is held",
                    .evaluate = CheckPressed});
  // The word `color` takes up operand 1 though the check does not read it; without it the channels
  // would no longer start where CheckMaterialColour expects them.
  checks.push_back({.name = "material",
                    .operands = {Word("NAME"), Choice({"color"}), Number("R", -kAnyNumber, kAnyNumber),
                                 Number("G", -kAnyNumber, kAnyNumber), Number("B", -kAnyNumber, kAnyNumber),
                                 Number("A", -kAnyNumber, kAnyNumber)},
                    .help = "the colour of a material of the catalog, by name or the one a configured field holds",
                    .evaluate = CheckMaterialColour});

  // A reference row gives the object from which the / steps go on, so `bus/0` is the first child
  // of the vehicle's object.
  rows.references.push_back({.name = "bus", .help = "the player vehicle's object", .resolve = ResolveBus});
  // The operand is the part after the colon, as in `tag:Player`, and reaches ResolveTag as its
  // tag.
  rows.references.push_back({.name = "tag",
                             .operand = "TAG",
                             .help = "the first active object with that tag, in hierarchy order",
                             .resolve = ResolveTag});
  return rows;
}

}  // namespace app
