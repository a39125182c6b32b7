#pragma once
// Checks the online services' dependencies at start; on success starts push messaging 2 s later.
#include "engine/engine.h"

class FirebaseInit : public engine::Component {
 public:
  static constexpr double kMessagingDelaySeconds = 2;

  void Start() override;
  void InitOthersFirebase();

  template <class B>
  static void Describe(B& t) {
    t.Operation("InitOthersFirebase", &FirebaseInit::InitOthersFirebase);
  }
};
