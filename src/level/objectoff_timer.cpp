/*
 * Each enabling starts one coroutine, which waits and then hides the object, if configured.
 */
#include "objectoff_timer.h"

#include "shown.h"

void Objectoff_Timer::OnEnable() { StartCoroutine(SwitchOff()); }

engine::Routine Objectoff_Timer::SwitchOff() {
  co_await engine::WaitForSeconds{times};
  level::SetShown(Offobject, false);
}
