#pragma once
// The one place through which the menus and the HUD report what the player does. Each call
// sends one event that carries only its name; a failure to send is logged and never reaches the
// caller.
#include <string>

class CustomAnalytics {
 public:
  // `eventName` with every space made an underscore.
  static void logDesignEvent(const std::string& eventName);
  // analyticText + "_MODE_" + mode.
  static void logSelectedBus(const std::string& analyticText, const std::string& mode);
  // "level_completed_" + level (spaces made underscores) + "_" + levelNo; `world` names the
  // occasion and is not part of the name.
  static void logLevelCompleted(const std::string& world, const std::string& level, const std::string& levelNo);

 private:
  static void Send(const std::string& name);
};
