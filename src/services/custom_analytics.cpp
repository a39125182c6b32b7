/*
 * Builds event names from what the menus and HUD pass in and sends them through a single function,
 * which catches standard exceptions so that a missing or failing analytics client ends as a log
 * line.
 */
#include "custom_analytics.h"

#include <algorithm>

#include "engine/log.h"
#include "online/online.h"

namespace {
std::string Underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}
}  // namespace

void CustomAnalytics::logDesignEvent(const std::string& eventName) { Send(Underscored(eventName)); }

void CustomAnalytics::logSelectedBus(const std::string& analyticText, const std::string& mode) {
  // Both parts are used as given; spaces are not replaced here.
  Send(analyticText + "_MODE_" + mode);
}

void CustomAnalytics::logLevelCompleted(const std::string&, const std::string& level, const std::string& levelNo) {
  // Level "Stunt Mode" with number "3" gives "level_completed_Stunt_Mode_3"; levelNo itself is not
  // altered.
  Send("level_completed_" + Underscored(level) + "_" + levelNo);
}

void CustomAnalytics::Send(const std::string& name) {
  try {
    online::OnlineServices* services = online::OnlineServices::Current();
    if (services == nullptr) {
      // Thrown so that a missing client is logged by the same handler as a failed send.
      throw online::ServiceError("AnalyticsUnavailableError", "the analytics client is not set up", "CustomAnalytics.Send");
    }
    services->analytics().LogEvent(name);
  } catch (const online::ServiceError& e) {
    // Caught ahead of the general handler to log the service's fuller description.
    engine::Log::Info("Analytics: Error in Analytics: " + e.Describe());
  } catch (const std::exception& e) {
    engine::Log::Info(std::string("Analytics: Error in Analytics: ") + e.what());
  }
}
