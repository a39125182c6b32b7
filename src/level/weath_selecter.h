#pragma once
// A level's weather: when it becomes active it applies day, night or rain to the scene (the
// first flag set in that order), and at night or in rain the bus's low beam 2 s later.
#include "engine/engine.h"

class WeathSelecter : public engine::Component {
 public:
  static constexpr double kHeadlightDelay = 2;

  bool day = false;
  bool Night = false;
  bool Rainy = false;

  void OnEnable() override;
  void Day_();
  void Night_();
  void Rainy_();
  void waitforlight();

  template <class B>
  static void Describe(B& t) {
    t.Field("day", &WeathSelecter::day);
    t.Field("Night", &WeathSelecter::Night);
    t.Field("Rainy", &WeathSelecter::Rainy);
    t.Operation("Day_", &WeathSelecter::Day_);
    t.Operation("Night_", &WeathSelecter::Night_);
    t.Operation("Rainy_", &WeathSelecter::Rainy_);
    t.Operation("waitforlight", &WeathSelecter::waitforlight, engine::Visibility::Private);
  }

 private:
  void NoReferences();
};
