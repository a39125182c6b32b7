#pragma once
// A scripted camera zone of a level: the bus entering it switches the HUD's vehicle camera view
// or one of its rotation locks, once per scene load.
#include "engine/engine.h"
#include "physics/physics.h"

class stuntlevel_trigger : public engine::Component {
 public:
  bool camerachange_state_fixed_to_tps = false;
  bool camerachange_state__tps_to_fixed = false;
  bool lockXangle = false;
  bool UnlocklockXangle = false;

  void OnTriggerEnter(physics::Collider& other) override;

  template <class B>
  static void Describe(B& t) {
    t.Field("camerachange_state_fixed_to_tps", &stuntlevel_trigger::camerachange_state_fixed_to_tps);
    t.Field("camerachange_state__tps_to_fixed", &stuntlevel_trigger::camerachange_state__tps_to_fixed);
    t.Field("lockXangle", &stuntlevel_trigger::lockXangle);
    t.Field("UnlocklockXangle", &stuntlevel_trigger::UnlocklockXangle);
  }
};

// Disables the trigger collider of a zone that has fired, so it fires once; false when it was
// already off.
bool DisableZone(engine::GameObject& zone);
