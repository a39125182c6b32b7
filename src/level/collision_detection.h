#pragma once
// The player component on every bus: judges what the bus touches by the touched object's tag.
// Props and cars count hits in parking mode; the parking spot, the stunt finish and the fail
// zones end the attempt. The win routines run here, so removing the bus ends them.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "physics/physics.h"

class collision_detection : public engine::Component {
 public:
  static inline engine::Handle<collision_detection> inst;

  static constexpr float kGlideStep = 0.1f;  // units per frame
  // The glide never carries the bus deeper into another collider than it already is.
  static constexpr float kGlideSlack = 0.002f;  // metres
  static constexpr double kControlsOutAfter = 0.53;
  static constexpr double kStarsAfter = 2;
  static constexpr double kWinPanelAfter = 3;

  engine::Handle<engine::GameObject> current_obj;  // the prop hit last
  engine::Handle<engine::GameObject> currentcar;   // the car hit last
  bool car_prop = false;  // the last hit was a prop (true) or a car (false)

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const physics::Collision& collision) override;
  void OnTriggerEnter(physics::Collider& other) override;

  // The attempt fails: the fail panel, then the bus is removed at once.
  static void FailAttempt();
  // A finish was entered: the win routine runs.
  bool finishing() const { return winStarted_; }

  template <class B>
  static void Describe(B& t) {
    t.Static("inst", &collision_detection::inst);
    t.Field("msg_obj", &collision_detection::msg_obj);
    t.Field("current_obj", &collision_detection::current_obj);
    t.Field("currentcar", &collision_detection::currentcar);
    t.Field("car_prop", &collision_detection::car_prop);
    t.Field("hit_no", &collision_detection::hit_no);
  }

 private:
  void ShowMessage(std::vector<engine::Handle<engine::GameObject>>& messages);
  // A bay's zone entered: from now on, at every fixed step, the bus is parked once it stands in
  // the bay as its rules ask (parking_bay.h), and the win starts then.
  void EnterBay(physics::Collider& zone);
  void CheckBays();
  void ReachParkingSpot(const std::string& how);
  bool GlideIsClear(const engine::Vec3& step);
  void CrossStuntFinish();
  engine::Routine ParkingWin();
  engine::Routine StuntWin();
  // The bus is removed with this component, which ends the routines and the glide.
  void RemoveBus();

  engine::Handle<engine::GameObject> msg_obj;  // the hit message shown last
  int hit_no = 0;
  bool winStarted_ = false;  // one win routine per attempt, however often a finish is entered
  std::vector<engine::Handle<physics::BoxCollider>> bays_;  // bays entered in this attempt
  bool glideHeld_ = false;  // the glide is waiting for something in its way
};
