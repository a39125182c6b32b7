#pragma once
// The vehicle package: what the game and the tools may use.
//  - Vehicle (vehicle_component.h) with VehicleWheel children (vehicle_wheel.h): a bus on
//    Bullet's raycast vehicle, with a gearbox, brakes, speed-sensitive steering and lights.
//  - VehicleSettings (vehicle_settings.h): the package-wide presets, control type and
//    automatic gear.
//  - VehicleCamera (vehicle_camera.h): chase, fixed and in-cab views.
//  - VehicleButton, SteeringWheel, VehicleControls, VehicleReadout (vehicle_controls.h): the
//    on-screen controls and the gear and speed readout.
//  - Autopilot (autopilot.h): drives a vehicle along points through its inputs.
//  - The active player vehicle and the click sound, below.
// The wheel rays and the camera's occlusion test skip trigger colliders, light props and the
// bus itself.
#include "autopilot.h"
#include "engine/engine.h"
#include "vehicle_camera.h"
#include "vehicle_component.h"
#include "vehicle_controls.h"
#include "vehicle_settings.h"
#include "vehicle_tune.h"
#include "vehicle_wheel.h"

namespace vehicle {

// Describes the package's component types (idempotent).
void RegisterTypes();

// The vehicle the player drives: the one on an object tagged "Player" that was enabled last;
// null once that vehicle (or its object) has been removed.
Vehicle* ActivePlayerVehicle();

// The sound the headlight, indicator and camera buttons play on a click (the level HUD's click
// sound). Until one is registered, or once its object is gone, the buttons click silently.
void SetClickSound(engine::Handle<engine::AudioSource> source);
void PlayClickSound();

// The name of the shared glass material of every bus.
inline constexpr const char* kGlassMaterial = "BusGlass";

// The layer of light props (cones, barriers): dynamic bodies that a bus's body pushes aside.
// The wheel rays and the camera's occlusion pass through them, so a wheel never climbs onto a
// cone and the chase camera never jumps in front of one.
inline constexpr int kPropLayer = 8;

// The layer of a bus's outer body (its shell, skirt, roof): drawn in every view but the cab,
// where the driver looks out through the windscreen past the dashboard and pillars, which stay
// on the default layer.
inline constexpr int kBusBodyLayer = 9;

// The layer of thin street furniture (lamp posts, tree trunks): static and solid, the bus stops
// against it and its wheel rays stop at it as at a wall, but the chase camera's occlusion passes
// it, so a pole between the camera and the bus never throws the camera forwards onto the bus.
inline constexpr int kStreetLayer = 10;

}  // namespace vehicle
