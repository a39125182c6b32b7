/*
 * When a collider tagged Player enters, the chain moves on by one zone: the next is shown, the
 * cash is added and this one goes inactive.
 */
#include "checkpoint_container.h"

#include "progress/progress.h"
#include "shown.h"
#include "ui_handler.h"

void Checkpoint_Container::OnTriggerEnter(physics::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !gameObject().activeInHierarchy()) return;
  level::SetShown(NextCheckPoint, true);
  if (UI_Handler::instance) {
    level::SetShown(UI_Handler::instance->checkpoint_reward, true);
    level::SetShown(UI_Handler::instance->checkpoint_particle, true);
  }
  int collected = progress::AddSaturating(progress::kCheckpointReward, kReward);
  engine::Log::Info("Checkpoint \"" + gameObject().name() + "\" passed: checkpoint cash " + std::to_string(collected));
  // Once inactive, the zone fails the check at the top, so another Player collider entering it
  // adds no second reward.
  gameObject().SetActive(false);
}
