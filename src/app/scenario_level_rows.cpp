// The scenario rows of level play: `drive-route` without a reference (the played level's
// route), whether an object is alive (`exists`), the scene's render settings (`render skybox`,
// `render ambient`), a material's main texture (`material NAME texture NAME`), a UI element's
// size (`size`) and the clip an audio source holds (`clip`). Wherever a check names an asset,
// `Type.field` names the asset that configured field holds (AssetNamed).
#include "engine/engine.h"
#include "level/level.h"
#include "scenario_rows.h"

namespace app {

using engine::GameObject;
using engine::Json;

namespace {

// A level's route is long: a drive along it may take up to this long unless told otherwise.
constexpr double kLevelRouteSeconds = 300;
// A good driver's pace in a parking level, among cones, gates and parked cars; at the keys, whose
// steering is all or nothing ten times a second, a slower one.
constexpr float kParkingPaceKmh = 20;
constexpr float kParkingKeysPaceKmh = 14;

// Compares the r, g, b and a channels with four operands in a row, starting at `from`, so the
// caller must have declared at least `from` + 4 of them. With `from` 0 the operands 0 to 3 are
// read. One mismatching channel fails the check, and the report then shows the full wanted and
// actual colours, not just the channel that differed.
Outcome Colour(const engine::Color& actual, const Operands& a, size_t from, const std::string& what) {
  const float got[4] = {actual.r, actual.g, actual.b, actual.a};
  for (size_t k = 0; k < 4; ++k)
    if (!a[from + k].Matches(got[k]))
      return Got(what + " " + a[from].text() + " " + a[from + 1].text() + " " + a[from + 2].text() + " " + a[from + 3].text(),
                 Num(got[0]) + " " + Num(got[1]) + " " + Num(got[2]) + " " + Num(got[3]));
  return Pass();
}

// Here a reference that resolves to nothing is an answer, not an error: it counts as gone, and the
// reason in `error` is dropped. So `exists X false` passes both for an object that cannot be found
// and for one that is found but no longer alive.
Outcome CheckExists(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  GameObject* o = s.Resolve(k.operands[0].text(), error);
  // The null test must come first, because IsAlive is called through the pointer.
  bool alive = o != nullptr && o->IsAlive();
  bool want = k.operands[1].flag;
  if (alive == want) return Pass();
  return Got(k.operands[0].text() + (want ? " alive" : " gone"), alive ? "alive" : "gone");
}

// Compares by asset name, not by identity: the expected name comes from AssetNamed, the actual one
// from the skybox in the world's render settings.
Outcome CheckSkybox(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  std::string name = AssetNamed(s, k.operands[0].text(), error);
  // Failure is told by `error`, not by the returned name, so this test has to come before the name
  // is used.
  if (!error.empty()) return Error(error);
  const auto& sky = s.game().world().renderSettings().skybox;
  std::string actual = sky ? sky->name : "";
  if (actual == name) return Pass();
  return Got("the sky \"" + name + "\"", actual.empty() ? "no sky" : "\"" + actual + "\"");
}

// Operand 1 is the fixed word `texture`, which is why the expected texture is read from operand 2.
Outcome CheckTexture(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  std::string name = AssetNamed(s, k.operands[0].text(), error);
  // The second lookup is skipped once the first has failed, so `error` still holds the reason for
  // the material and one test below covers both.
  std::string texture = error.empty() ? AssetNamed(s, k.operands[2].text(), error) : "";
  if (!error.empty()) return Error(error);
  std::shared_ptr<engine::Material> m = s.game().world().assets().FindMaterial(name);
  // A material missing from the catalog is an error in the check itself, unlike a material that
  // exists but holds another texture, which is reported as a mismatch.
  if (!m) return Error("no material \"" + name + "\" in the catalog");
  std::string actual = m->mainTexture ? m->mainTexture->name : "";
  if (actual == texture) return Pass();
  return Got("material \"" + name + "\" with the texture \"" + texture + "\"", actual.empty() ? "no texture" : "\"" + actual + "\"");
}

// Compares the transform's sizeDelta. Width and height must both match, each against its own
// operand, and a mismatch in either reports the pair.
Outcome CheckSize(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  GameObject* o = s.Resolve(k.operands[0].text(), error);
  if (o == nullptr) return Error(error);
  engine::Vec2 size = o->transform().sizeDelta();
  if (k.operands[1].Matches(size.x) && k.operands[2].Matches(size.y)) return Pass();
  return Got("\"" + o->name() + "\" sized " + k.operands[1].text() + " " + k.operands[2].text(), Num(size.x) + " " + Num(size.y));
}

// Resolves the object first, then the clip name, then the audio source, and stops at the first
// that fails, so the message names the earliest cause. The clip is compared by name.
Outcome CheckClip(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  GameObject* o = s.Resolve(k.operands[0].text(), error);
  if (o == nullptr) return Error(error);
  std::string name = AssetNamed(s, k.operands[1].text(), error);
  if (!error.empty()) return Error(error);
  auto* source = o->GetComponent<engine::AudioSource>();
  if (source == nullptr) return Error("\"" + o->name() + "\" has no audio source");
  std::string actual = source->clip ? source->clip->name : "";
  if (actual == name) return Pass();
  return Got("\"" + o->name() + "\" holding the clip \"" + name + "\"", actual.empty() ? "no clip" : "\"" + actual + "\"");
}

// A drive along the played level's route: `within S` (operand 0) or the default time, at the
// parking pace given in a parking level and unlimited in a stunt one.
DriveOptions PlayedRouteOptions(const Command& c, float parkingPaceKmh) {
  DriveOptions options;
  // Both drive commands share this function, so `within` must stay operand 0 in each of them.
  options.seconds = c.operands[0].present ? c.operands[0].number : kLevelRouteSeconds;
  if (ParkingMode_Handler::instanced) options.kmh = parkingPaceKmh;
  return options;
}

// `row` is the command's name as it should appear in messages. Without a played route the command
// fails here, before the route is dereferenced.
void DrivePlayedRoute(ScenarioContext& s, const DriveOptions& options, const char* row) {
  GameObject* route = level::PlayedRoute();
  if (route == nullptr) {
    s.Fail(std::string("no level is being played: ") + row + " needs a REF");
    return;
  }
  DriveAlong(s, *route, options, row);
}

}  // namespace

// Callers pass an empty `error` and test it afterwards: it is written only on failure, and the
// name returned with it is not to be used.
std::string AssetNamed(ScenarioContext& s, const std::string& nameOrField, std::string& error) {
  size_t dot = nameOrField.find('.');
  // A dot alone does not make a field reference; the part before the first dot must also be a
  // registered type. If no type `wood` is registered, `wood.dark` is returned unchanged as an
  // asset name.
  if (dot == std::string::npos || engine::TypeRegistry::Find(nameOrField.substr(0, dot)) == nullptr) return nameOrField;
  ScenarioContext::FieldRef f = s.ResolveField(nameOrField);
  if (f.field == nullptr) {
    error = f.error;
    return "";
  }
  const void* slot = f.field->slot(f.component);
  // An index of zero or more picks one entry of a list field; a negative one means the reference
  // had no index and the field is written out whole.
  Json held = f.index >= 0 ? f.field->ops->WriteAt(slot, f.index) : f.field->ops->Write(slot);
  // An asset is expected to be written as a JSON string holding its name. A number, a list or a
  // null therefore ends in an error, not in a comparison with converted text.
  if (!held.is_string()) {
    error = nameOrField + " holds no asset";
    return "";
  }
  return held.get<std::string>();
}

Rows LevelRows() {
  Rows rows;
  rows.commands.push_back({.name = "drive-keys",
                           .operands = {Number("SECONDS", 0, kMaxSeconds).After("within").Optional()},
                           .needs = Needs::Game,
                           .help = "without REF: along the Route of the level being played (default 300 s)",
                           .run = [](ScenarioContext& s, const Command& c) {
                             // The same options as `drive-route`, but with the slower parking pace
                             // for the keys, and with `keys` switched on before the drive starts.
                             DriveOptions options = PlayedRouteOptions(c, kParkingKeysPaceKmh);
                             options.keys = true;
                             DrivePlayedRoute(s, options, "drive-keys");
                           }});
  rows.commands.push_back({.name = "drive-route",
                           .operands = {Number("SECONDS", 0, kMaxSeconds).After("within").Optional(),
                                        Number("X", 0, 1).After("throttle").Optional()},
                           .needs = Needs::Game,
                           .help = "without REF: along the Route of the level being played (default 300 s)",
                           .run = [](ScenarioContext& s, const Command& c) {
                             DriveOptions options = PlayedRouteOptions(c, kParkingPaceKmh);
                             // Without `throttle` the value DriveOptions starts with is kept. The
                             // operand's range limits it to 0 to 1.
                             if (c.operands[1].present) options.throttle = static_cast<float>(c.operands[1].number);
                             DrivePlayedRoute(s, options, "drive-route");
                           }});
  auto& checks = rows.checks;
  checks.push_back({.name = "exists",
                    .operands = {Ref(), Bool()},
                    .help = "whether the object is alive (not removed)",
                    .evaluate = CheckExists});
  checks.push_back({.name = "render skybox",
                    .operands = {Text("NAME|Type.field")},
                    .help = "the scene's sky material",
                    .evaluate = CheckSkybox});
  // The operands must stay in the order R, G, B, A from index 0, since Colour pairs them with the
  // channels by position.
  checks.push_back({.name = "render ambient",
                    .operands = {Number("R", -kAnyNumber, kAnyNumber), Number("G", -kAnyNumber, kAnyNumber),
                                 Number("B", -kAnyNumber, kAnyNumber), Number("A", -kAnyNumber, kAnyNumber)},
                    .help = "the scene's ambient sky colour",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return Colour(s.game().world().renderSettings().ambientLight, k.operands, 0, "ambient colour");
                    }});
  // The one-word Choice in the middle makes the row read `material NAME texture NAME` and takes up
  // operand 1; CheckTexture relies on that layout.
  checks.push_back({.name = "material",
                    .operands = {Text("NAME|Type.field"), Choice({"texture"}), Text("TEXTURE|Type.field")},
                    .help = "the main texture of a material of the catalog",
                    .evaluate = CheckTexture});
  checks.push_back({.name = "size",
                    .operands = {Ref(), Number("W", -kAnyNumber, kAnyNumber), Number("H", -kAnyNumber, kAnyNumber)},
                    .help = "a user-interface element's size (an image's after SetNativeSize: its sprite's)",
                    .evaluate = CheckSize});
  checks.push_back({.name = "clip",
                    .operands = {Ref(), Text("NAME|Type.field")},
                    .help = "the clip the object's audio source holds (the one it plays or played last)",
                    .evaluate = CheckClip});
  return rows;
}

}  // namespace app
