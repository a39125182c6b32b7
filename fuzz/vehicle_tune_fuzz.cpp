// The vehicle settings file (config/vehicle.json): whatever it holds, its presets are read or
// refused with an error line, and a bus driven hard with each preset that was read stays a
// finite thing: no position of the bus or its wheels is ever a NaN or an infinity.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/engine_world.h"
#include "fuzz_support.h"
#include "physics/physics.h"
#include "vehicle/vehicle.h"

namespace {

bool Finite(const engine::Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool AllFinite(const engine::GameObject& bus) {
  if (!Finite(bus.transform().position())) return false;
  for (size_t i = 0; i < bus.childCount(); ++i)
    if (!Finite(bus.GetChild(i)->transform().position())) return false;
  return true;
}

void RunFor(engine::EngineWorld& world, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Frame(1.0 / 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::AssetCopy() / "config" / "vehicle.json";
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  engine::RegisterEngineTypes();
  physics::RegisterTypes();
  vehicle::RegisterTypes();
  vehicle::VehicleSettings::LoadPresets(file.string());
  // A few presets of each file, each driven on flat ground: full throttle at full lock, a hard
  // stop, the handbrake against the throttle, then reverse.
  const int presets = std::min(vehicle::VehicleSettings::PresetCount(), 4);
  for (int preset = 0; preset < presets; ++preset) {
    engine::EngineWorld world;
    world.LoadAssetFolder(fuzz::AssetCopy());
    engine::GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<physics::BoxCollider>()->size = {800, 1, 800};
    engine::GameObject* bus = world.Instantiate("Buses/Bus1");
    if (bus == nullptr) break;
    auto* v = bus->GetComponent<vehicle::Vehicle>();
    v->ApplyTune(vehicle::VehicleSettings::Preset(preset));
    RunFor(world, 0.3);
    v->StartEngine();
    v->fuelInput = 1;
    v->steerInput = 1;
    RunFor(world, 2);
    v->fuelInput = 0;
    v->brakeInput = 1;
    RunFor(world, 0.5);
    v->brakeInput = 0;
    v->fuelInput = 1;
    v->handbrake = true;
    RunFor(world, 0.5);
    v->handbrake = false;
    v->gear = vehicle::Vehicle::kReverse;
    RunFor(world, 0.5);
    if (!AllFinite(*bus)) {
      std::fprintf(stderr, "fuzz: preset %d drove the bus past the finite numbers\n", preset);
      std::abort();
    }
    for (const engine::LogLine& line : engine::Log::Since(0))
      if (line.channel == engine::LogChannel::Error && line.text.rfind("Physics: ", 0) == 0) {
        std::fprintf(stderr, "fuzz: preset %d of an accepted file: %s\n", preset, line.text.c_str());
        std::abort();
      }
  }
  fuzz::EndInput();
  return 0;
}
