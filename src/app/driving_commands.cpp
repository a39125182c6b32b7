/*
 * Checks the form of the scenario language's driving commands and checks, then runs them against
 * the live game. The shape functions look at operands alone, and the run functions index operands
 * on the strength of that, so a command must pass its shape function first. Ranges, references and
 * anything that depends on the loaded scene are judged only at run time. Results travel as a
 * DrivingOutcome whose message is empty on success. Autopilot drives play frames themselves until
 * they arrive, time out or lose the bus, while most other commands only set state for later frames
 * to act on.
 */
#include "driving_commands.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "level/level.h"
#include "vehicle/vehicle.h"

namespace app {

using engine::GameObject;
using engine::Vec3;

namespace {

// A plain success, with isCheck left false, so it does not count as a passed check.
DrivingOutcome Ok() { return {}; }
DrivingOutcome Fail(std::string message) { return {false, std::move(message)}; }
DrivingOutcome Got(const std::string& expected, const std::string& got) { return Fail("expected " + expected + ", got " + got); }

// The parsed values are thrown away. The shape functions use this so that later ParseNumber calls
// on the same operands need not test the result.
bool IsNumber(const Token& t) {
  double v, tol;
  return ParseNumber(t, v, tol);
}
bool IsBool(const Token& t) { return t.IsWord("true") || t.IsWord("false"); }
bool IsOnOff(const Token& t) { return t.IsWord("on") || t.IsWord("off"); }

// Without a tolerance, equal at the game's own (single) precision.
bool Near(double actual, double expected, double tolerance) {
  // A field holding 0.1f widens to a double that differs from 0.1, so comparing as doubles would
  // fail; narrowing both sides makes them equal. With a tolerance the limit itself still passes:
  // 5.5 is near 5 with 0.5.
  return tolerance > 0 ? std::fabs(actual - expected) <= tolerance
                       : static_cast<float>(actual) == static_cast<float>(expected);
}

std::string Num(double v) {
  char text[32];
  // Four significant digits, for messages only: 12.3456 prints as 12.35 and 12345.6 as 1.235e+04.
  // Comparisons must use the value itself.
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

std::string Triple(const Vec3& v) { return Num(v.x) + " " + Num(v.y) + " " + Num(v.z); }

vehicle::Vehicle* PlayerVehicle(std::string& error) {
  vehicle::Vehicle* v = vehicle::ActivePlayerVehicle();
  if (v == nullptr) error = "there is no player vehicle (no Vehicle on an object tagged \"Player\")";
  return v;
}

// The one VehicleCamera of the loaded scenes (the active one when there are several).
vehicle::VehicleCamera* TheCamera(engine::World& world, std::string& error) {
  std::vector<engine::Component*> all = world.FindComponents(engine::TypeOf<vehicle::VehicleCamera>(), true);
  // The first active camera wins. With none active the first one found still answers, so the view
  // can be checked while its object is off.
  for (engine::Component* c : all)
    if (c->gameObject().activeInHierarchy()) return static_cast<vehicle::VehicleCamera*>(c);
  if (!all.empty()) return static_cast<vehicle::VehicleCamera*>(all.front());
  error = "no VehicleCamera in the loaded scenes";
  return nullptr;
}

const char* ViewName(vehicle::VehicleCameraView v) {
  switch (v) {
    case vehicle::VehicleCameraView::Chase: return "chase";
    case vehicle::VehicleCameraView::Fixed: return "fixed";
    case vehicle::VehicleCameraView::Cab: return "cab";
  }
  // Reached only by a value outside the enumerators; it matches no view name that the shape check
  // lets through.
  return "?";
}

float TiltDegrees(const GameObject& o) {
  // The angle between the object's own up axis and the world's. Turning about the vertical does
  // not count: a bus facing any way on flat ground gives 0, one lying on its side gives 90. The
  // floor on the length prevents a division by zero, and the clamp keeps rounding from pushing
  // acos out of its domain.
  Vec3 up = o.transform().rotation().Rotate({0, 1, 0});
  return std::acos(std::clamp(up.y / std::max(up.Length(), 1e-6f), -1.0f, 1.0f)) * 57.2957795f;
}

// Runs the autopilot along `route` until the bus stands within the arrival radius of its last
// point, or `seconds` of game time have gone by.
DrivingOutcome Drive(DrivingContext& ctx, vehicle::Vehicle& bus, std::vector<Vec3> route, double seconds,
                     const std::string& what) {
  // Must come first, since route.back() is read below.
  if (route.empty()) return Fail(what + " has no points to drive to");
  auto pilot = std::make_shared<vehicle::Autopilot>(route);
  // A level's attempt that ends on the way (a finish entered, a fail zone, the hit limit) ends
  // the drive as arrived; the checks that follow judge the outcome.
  const bool inLevel = UI_Handler::instance && !level::AttemptEnded();
  // Playing a frame can remove the bus, so from here on it is reached through the handle, tested
  // after each frame, and not through `bus`.
  engine::Handle<vehicle::Vehicle> handle = bus.Self<vehicle::Vehicle>();
  bus.SetDriver(pilot);
  engine::World& world = ctx.game.world();
  double start = world.unscaledTime();
  bool arrived = false;
  // Distance over the ground, with height left out: 3 off in x and 4 off in z is 5 away, however
  // high the route point sits. It reads through the handle, so call it only while that is set.
  auto distanceLeft = [&] {
    Vec3 d = handle->transform().position() - route.back();
    return std::sqrt(d.x * d.x + d.z * d.z);
  };
  while (true) {
    // The order of the tests matters. An ended attempt comes before the missing bus, so an ending
    // that also removes the bus still counts as arrived. Arrival comes before the time limit, so
    // reaching the stop in the last frame passes. With a limit of 0 no frame is played.
    if (inLevel && level::AttemptEnded()) {
      if (handle) {
        handle->SetDriver(nullptr);
        handle->ReleaseInputs();
      }
      return {true, "", true};
    }
    if (!handle) break;
    // All three are needed: a route may pass its last point early, or begin beside it, and a bus
    // crossing the radius at speed has not stopped there.
    if (distanceLeft() <= vehicle::Autopilot::kArrivalRadius && std::fabs(handle->speed) < 2.0f && pilot->arrived()) {
      arrived = true;
      break;
    }
    if (world.unscaledTime() - start >= seconds) break;
    ctx.game.Frame();
  }
  // Fail leaves isCheck false, so a vanished bus is a failed command, whereas running out of time
  // below is a failed check.
  if (!handle) return Fail(what + ": the player vehicle was removed on the way");
  // The pilot comes off before the inputs are released, so that neither it nor what it last
  // pressed carries over into the next command.
  handle->SetDriver(nullptr);
  handle->ReleaseInputs();
  if (arrived) return {true, "", true};
  return {false,
          "expected the bus within " + Num(vehicle::Autopilot::kArrivalRadius) + " of " + Triple(route.back()) + " (" +
              what + ") within " + Num(seconds) + " s, got " + Triple(handle->transform().position()) + " at " +
              Num(handle->speed) + " km/h, " + Num(distanceLeft()) + " away",
          true};
}

// A level's route is long: a drive along it may take up to this long unless told otherwise.
constexpr double kLevelRouteSeconds = 300;

// `from` is where the word "within" would stand. For "drive-to stop within 90" it is 1, so the 90
// is read from args[2]; for "drive-route within 90" it is 0. With too few operands the default
// stays.
double WithinSeconds(const std::vector<Token>& args, size_t from, double seconds = 60) {
  double tolerance;
  if (args.size() >= from + 2) ParseNumber(args[from + 1], seconds, tolerance);
  return seconds;
}

}  // namespace

// Keep this list in step with DrivingCommandShape and RunDrivingCommand. The latter treats any
// name it has not matched earlier as `bus`.
bool IsDrivingCommand(const std::string& name) {
  return name == "load-scene" || name == "bus" || name == "hold" || name == "release" || name == "drive-to" ||
         name == "drive-route";
}

// `near` belongs here only with three operands (two references and a distance); with any other
// count it is not claimed.
bool IsDrivingCheck(const std::string& kind, size_t operands) {
  return kind == "vehicle" || kind == "vehicle-settings" || kind == "position" || kind == "upright" || kind == "view" ||
         kind == "pressed" || kind == "material" || (kind == "near" && operands == 3);
}

// Judges the number and kind of operands, not their range: "bus throttle 2" passes here and is
// refused when run.
std::string DrivingCommandShape(const std::string& name, const std::vector<Token>& a) {
  size_t n = a.size();
  if (name == "load-scene") return n == 1 ? "" : "load-scene INDEX|NAME";
  if (name == "hold" || name == "release") return n == 1 ? "" : name + " REF";
  if (name == "drive-to" || name == "drive-route") {
    bool ok = n == 1 || (n == 3 && a[1].IsWord("within") && IsNumber(a[2]));
    // Only drive-route may go without a reference, so it also accepts nothing at all or just the
    // time limit.
    if (name == "drive-route") ok = ok || n == 0 || (n == 2 && a[0].IsWord("within") && IsNumber(a[1]));
    if (name == "drive-route") return ok ? "" : "drive-route [REF] [within SECONDS]";
    return ok ? "" : name + " REF [within SECONDS]";
  }
  if (name == "bus") {
    if (n == 0) return "bus engine|throttle|brake|steer|handbrake|gear|release|teleport ...";
    const Token& what = a[0];
    if (what.IsWord("engine") || what.IsWord("handbrake"))
      return n == 2 && IsOnOff(a[1]) ? "" : "bus " + what.text + " on|off";
    if (what.IsWord("throttle") || what.IsWord("brake") || what.IsWord("steer"))
      return n == 2 && IsNumber(a[1]) ? "" : "bus " + what.text + " takes a number";
    // Any single operand passes, because the highest forward gear depends on the vehicle and is
    // known only at run time.
    if (what.IsWord("gear")) return n == 2 ? "" : "bus gear R|N|D|1..n";
    if (what.IsWord("release")) return n == 1 ? "" : "bus release takes no operand";
    if (what.IsWord("teleport")) return (n == 2 || (n == 3 && IsNumber(a[2]))) ? "" : "bus teleport REF [UP]";
    return "bus engine|throttle|brake|steer|handbrake|gear|release|teleport ...";
  }
  return "unknown command \"" + name + "\"";
}

std::string DrivingCheckShape(const std::string& kind, const std::vector<Token>& a) {
  size_t n = a.size();
  // The value is not looked at here: what it must be depends on the type of the field, which is
  // found on the live vehicle.
  if (kind == "vehicle") return n == 2 ? "" : "expect vehicle FIELD VALUE";
  if (kind == "vehicle-settings") {
    bool ok = n == 2 && ((a[0].IsWord("preset") && IsNumber(a[1])) ||
                         (a[0].IsWord("control") && (a[1].IsWord("wheel") || a[1].IsWord("buttons"))) ||
                         (a[0].IsWord("autogear") && IsBool(a[1])));
    return ok ? "" : "expect vehicle-settings preset N | control wheel|buttons | autogear true|false";
  }
  if (kind == "position") return n == 4 && IsNumber(a[1]) && IsNumber(a[2]) && IsNumber(a[3]) ? "" : "expect position REF X Y Z";
  if (kind == "near") return n == 3 && IsNumber(a[2]) ? "" : "expect near REF REF DIST";
  if (kind == "upright" || kind == "pressed") return n == 2 && IsBool(a[1]) ? "" : "expect " + kind + " REF true|false";
  if (kind == "view")
    return n == 1 && (a[0].IsWord("chase") || a[0].IsWord("fixed") || a[0].IsWord("cab")) ? "" : "expect view chase|fixed|cab";
  if (kind == "material") {
    bool ok = n == 6 && a[1].IsWord("color");
    // Testing `ok` first keeps the loop from reading operands that are not there when the count is
    // wrong.
    for (size_t k = 2; ok && k < 6; ++k) ok = IsNumber(a[k]);
    return ok ? "" : "expect material NAME color R G B A";
  }
  return "unknown check \"" + kind + "\"";
}

// The return value tells whether the form of the reference was recognised, not whether an object
// was found. "bus" without a player vehicle returns true with a null `out`, so the caller should
// report `error` and not try the name as another kind of reference.
bool ResolveDrivingRef(engine::World& world, const std::string& base, GameObject*& out, std::string& error) {
  if (base == "bus") {
    vehicle::Vehicle* v = PlayerVehicle(error);
    out = v ? &v->gameObject() : nullptr;
    return true;
  }
  if (base.rfind("tag:", 0) == 0) {
    std::string tag = base.substr(4);
    out = nullptr;
    // The callback cannot stop the walk, so the null test is what keeps the first match from being
    // replaced by later ones.
    world.ForEachObject([&](GameObject& o) {
      if (out == nullptr && o.activeInHierarchy() && o.CompareTag(tag)) out = &o;
    });
    if (out == nullptr) error = "no active object tagged \"" + tag + "\"";
    return true;
  }
  return false;
}

std::string DescribePose(const GameObject& object) {
  const Vec3 p = object.transform().position(), r = object.transform().eulerAngles();
  char text[160];
  std::snprintf(text, sizeof text, "  position %.3f %.3f %.3f, rotation %.2f %.2f %.2f", p.x, p.y, p.z, r.x, r.y, r.z);
  return text;
}

DrivingOutcome RunDrivingCommand(DrivingContext& ctx, const std::string& name, const std::vector<Token>& a) {
  engine::World& world = ctx.game.world();
  std::string error;
  if (name == "load-scene") {
    // An integer selects the scene by index and anything else by name: "load-scene 2" against
    // "load-scene Menu".
    engine::Json which = ValueOf(a[0]);
    if (which.is_number_integer()) {
      world.LoadScene(which.get<int>());
    } else {
      world.LoadScene(a[0].text);
    }
    ctx.game.Frame();  // a load takes effect at the start of the next frame
    return Ok();
  }
  if (name == "hold" || name == "release") {
    GameObject* o = ctx.resolve(a[0].text, error);
    if (o == nullptr) return Fail(error);
    bool down = name == "hold";
    // Only holding needs the control to be on screen. Releasing works on a hidden one, so a hold
    // can still be undone after its panel has closed.
    if (down && !o->activeInHierarchy()) return Fail("\"" + o->name() + "\" cannot be held: it is not on screen");
    if (auto* b = o->GetComponent<vehicle::VehicleButton>()) b->SetPressed(down);
    else if (auto* w = o->GetComponent<vehicle::SteeringWheel>()) w->pressed = down;
    else return Fail("\"" + o->name() + "\" is not a driving control");
    return Ok();
  }
  // The commands above work without a vehicle; everything from here on needs one.
  vehicle::Vehicle* bus = PlayerVehicle(error);
  if (bus == nullptr) return Fail(error);
  if (name == "drive-to" || name == "drive-route") {
    // Without a reference, drive-route follows the route of the level being played.
    const bool levelRoute = name == "drive-route" && (a.empty() || a[0].IsWord("within"));
    GameObject* target = levelRoute ? level::PlayedRoute() : ctx.resolve(a[0].text, error);
    if (levelRoute && target == nullptr) error = "no level is being played: drive-route needs a REF";
    if (target == nullptr) return Fail(error);
    std::vector<Vec3> route;
    if (name == "drive-to") {
      route.push_back(target->transform().position());
    } else {
      // The children's order is the driving order. Positions are read once, so points that move
      // later do not change the route, and an object without children gives an empty route that
      // Drive refuses.
      for (size_t i = 0; i < target->childCount(); ++i) route.push_back(target->GetChild(i)->transform().position());
    }
    return Drive(ctx, *bus, std::move(route), levelRoute ? WithinSeconds(a, 0, kLevelRouteSeconds) : WithinSeconds(a, 1),
                 levelRoute ? std::string("drive-route") : name + " " + a[0].text);
  }
  // bus ...
  const Token& what = a[0];
  double value = 0, tolerance;
  // The result is ignored because words such as "on" or "R" are no numbers and their branches do
  // not use `value`; for throttle, brake and steer the shape check has already made sure of one.
  if (a.size() > 1) ParseNumber(a[1], value, tolerance);
  if (what.IsWord("engine")) {
    if (a[1].IsWord("on")) bus->StartEngine();
    else bus->StopEngine();
  } else if (what.IsWord("throttle") || what.IsWord("brake")) {
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(value >= 0 && value <= 1)) return Fail("bus " + what.text + " takes a number from 0 to 1");
    (what.IsWord("throttle") ? bus->fuelInput : bus->brakeInput) = static_cast<float>(value);
  } else if (what.IsWord("steer")) {
    if (!(value >= -1 && value <= 1)) return Fail("bus steer takes a number from -1 (full left) to 1");
    bus->steerInput = static_cast<float>(value);
  } else if (what.IsWord("handbrake")) {
    bus->handbrake = a[1].IsWord("on");
  } else if (what.IsWord("gear")) {
    const std::string& g = a[1].text;
    // The letters are tried first, with D meaning first gear. A number is compared as long long
    // before it is narrowed, so a huge one cannot wrap into range. With six forward gears, 1 to 6
    // are accepted and 7 fails.
    engine::Json number = ValueOf(a[1]);
    if (g == "R") bus->gear = vehicle::Vehicle::kReverse;
    else if (g == "N") bus->gear = vehicle::Vehicle::kNeutral;
    else if (g == "D") bus->gear = 1;
    else if (number.is_number_integer() && number.get<long long>() >= 1 && number.get<long long>() <= bus->gearCount())
      bus->gear = static_cast<int>(number.get<long long>());
    else return Fail("bus gear takes R, N, D or a forward gear from 1 to " + std::to_string(bus->gearCount()));
  } else if (what.IsWord("release")) {
    bus->ReleaseInputs();
  } else if (what.IsWord("teleport")) {
    GameObject* target = ctx.resolve(a[1].text, error);
    if (target == nullptr) return Fail(error);
    double up = 0;
    if (a.size() > 2) ParseNumber(a[2], up, tolerance);
    // The bus takes the target's place and rotation, raised by UP: a target at height 1.5 with UP
    // 0.5 puts it at 2. Motion is reset last, so that it does not carry its old speed into the new
    // pose.
    Vec3 p = target->transform().position();
    bus->transform().SetPosition({p.x, p.y + static_cast<float>(up), p.z});
    bus->transform().SetRotation(target->transform().rotation());
    bus->ResetMotion();
  }
  return Ok();
}

DrivingOutcome CheckDriving(DrivingContext& ctx, const std::string& kind, const std::vector<Token>& a) {
  engine::World& world = ctx.game.world();
  std::string error;
  double want = 0, tolerance = 0;
  // Settings, view and material come first because their operands are not object references; the
  // last four kinds all begin with one, resolved once further down.
  if (kind == "vehicle-settings") {
    using vehicle::VehicleSettings;
    if (a[0].IsWord("preset")) {
      ParseNumber(a[1], want, tolerance);
      if (Near(VehicleSettings::preset, want, tolerance)) return Ok();
      return Got("vehicle preset " + a[1].text, std::to_string(VehicleSettings::preset));
    }
    if (a[0].IsWord("control")) {
      // Every control type other than the steering wheel reads as buttons.
      const char* actual = VehicleSettings::controlType == vehicle::VehicleControlType::SteeringWheel ? "wheel" : "buttons";
      if (a[1].text == actual) return Ok();
      return Got("vehicle controls " + a[1].text, actual);
    }
    bool on = a[1].IsWord("true");
    if (VehicleSettings::automaticGear == on) return Ok();
    return Got(std::string("automatic gear ") + (on ? "on" : "off"), VehicleSettings::automaticGear ? "on" : "off");
  }
  if (kind == "view") {
    vehicle::VehicleCamera* camera = TheCamera(world, error);
    if (camera == nullptr) return Fail(error);
    if (a[0].text == ViewName(camera->view)) return Ok();
    return Got("the " + a[0].text + " view", std::string("the ") + ViewName(camera->view) + " view");
  }
  if (kind == "material") {
    std::shared_ptr<engine::Material> m = world.assets().FindMaterial(a[0].text);
    if (!m) return Fail("no material \"" + a[0].text + "\" in the catalog");
    const float actual[4] = {m->color.r, m->color.g, m->color.b, m->color.a};
    // Operands 2 to 5 are R, G, B and A, each with its own tolerance. The first channel that
    // differs ends the check, but the message shows all four.
    for (int k = 0; k < 4; ++k) {
      ParseNumber(a[2 + k], want, tolerance);
      if (!Near(actual[k], want, tolerance))
        return Got("material \"" + a[0].text + "\" colour " + a[2].text + " " + a[3].text + " " + a[4].text + " " + a[5].text,
                   Num(actual[0]) + " " + Num(actual[1]) + " " + Num(actual[2]) + " " + Num(actual[3]));
    }
    return Ok();
  }
  if (kind == "vehicle") {
    vehicle::Vehicle* bus = PlayerVehicle(error);
    if (bus == nullptr) return Fail(error);
    // The field is looked up by name in the type's own description and its value turned into JSON,
    // so a newly registered field can be checked without a change here.
    const engine::FieldInfo* field = bus->Type().FindField(a[0].text);
    if (field == nullptr) return Fail("a vehicle has no field \"" + a[0].text + "\"");
    engine::Json actual = field->ops->write(field->slot(bus));
    // D accepts any forward gear: in third, both "gear D" and "gear 3" hold, while "gear 1" does
    // not. A numeric operand skips this and is compared below.
    if (a[0].text == "gear" && a[1].kind == Token::Kind::Word && (a[1].text == "R" || a[1].text == "N" || a[1].text == "D")) {
      int g = actual.get<int>();
      bool ok = a[1].text == "R" ? g == vehicle::Vehicle::kReverse : a[1].text == "N" ? g == vehicle::Vehicle::kNeutral : g >= 1;
      if (ok) return Ok();
      return Got("gear " + a[1].text, actual.dump());
    }
    if (actual.is_number()) {
      // Here the result of ParseNumber matters, since the shape check lets any value through for a
      // vehicle field.
      if (!ParseNumber(a[1], want, tolerance)) return Fail("vehicle " + a[0].text + " takes a number");
      if (Near(actual.get<double>(), want, tolerance)) return Ok();
      return Got("vehicle " + a[0].text + " " + a[1].text, Num(actual.get<double>()));
    }
    engine::Json expected = ValueOf(a[1]);
    // Compared as JSON, so the type counts as well: a boolean true does not equal the text "true".
    if (expected == actual) return Ok();
    return Got("vehicle " + a[0].text + " " + a[1].text, actual.is_string() ? actual.get<std::string>() : actual.dump());
  }
  GameObject* o = ctx.resolve(a[0].text, error);
  if (o == nullptr) return Fail(error);
  const std::string name = "\"" + o->name() + "\"";
  if (kind == "position") {
    Vec3 p = o->transform().position();
    const float actual[3] = {p.x, p.y, p.z};
    // Each axis is compared separately with its own tolerance, so X can be loose while Y is exact.
    for (int k = 0; k < 3; ++k) {
      ParseNumber(a[1 + k], want, tolerance);
      if (!Near(actual[k], want, tolerance))
        return Got(name + " at " + a[1].text + " " + a[2].text + " " + a[3].text, Triple(p));
    }
    return Ok();
  }
  if (kind == "near") {
    GameObject* other = ctx.resolve(a[1].text, error);
    if (other == nullptr) return Fail(error);
    ParseNumber(a[2], want, tolerance);
    float d = (o->transform().position() - other->transform().position()).Length();
    // The full distance, height included, unlike the one Drive uses. The tolerance widens the
    // limit: 5 with a tolerance of 0.5 holds up to 5.5.
    if (d <= want + tolerance) return Ok();
    return Got(name + " within " + a[2].text + " of \"" + other->name() + "\"", Num(d) + " apart");
  }
  bool wanted = a[1].IsWord("true");
  if (kind == "upright") {
    float tilt = TiltDegrees(*o);
    // Leaning up to and including 60 degrees counts as upright: 45 is, 90 is not.
    bool upright = tilt <= 60;
    if (upright == wanted) return Ok();
    return Got(name + (wanted ? " upright" : " not upright"), "tilted " + Num(tilt) + " degrees");
  }
  // pressed
  bool pressed;
  // Looks for the button before the wheel, as `hold` does, so on an object with both the two agree
  // on which control is meant.
  if (auto* b = o->GetComponent<vehicle::VehicleButton>()) pressed = b->pressed;
  else if (auto* w = o->GetComponent<vehicle::SteeringWheel>()) pressed = w->pressed;
  else return Fail(name + " is not a driving control");
  if (pressed == wanted) return Ok();
  return Got(name + (wanted ? " pressed" : " not pressed"), pressed ? "pressed" : "not pressed");
}

}  // namespace app
