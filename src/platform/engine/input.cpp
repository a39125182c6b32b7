/*
 * Holds button state as a level plus two one-frame edges, and an axis as a lasting value plus
 * motion summed over the frame. EndFrame has to come after the frame's readers, since it wipes the
 * edges and motion but keeps held buttons and set values.
 */
#include "input.h"

namespace engine {

namespace {
bool Valid(int b) { return b >= 0 && b < 3; }
}  // namespace

bool Input::GetMouseButton(int b) const { return Valid(b) && held_[b]; }
bool Input::GetMouseButtonDown(int b) const { return Valid(b) && down_[b]; }
bool Input::GetMouseButtonUp(int b) const { return Valid(b) && up_[b]; }

float Input::GetAxis(const std::string& axis) const {
  auto it = axes_.find(axis);
  auto moved = motion_.find(axis);
  return (it == axes_.end() ? 0.0f : it->second) + (moved == motion_.end() ? 0.0f : moved->second);
}

void Input::PressButton(int b) {
  if (!Valid(b) || held_[b]) return;
  held_[b] = true;
  down_[b] = true;
}

void Input::ReleaseButton(int b) {
  // A press and release within one frame leave both edges true and the button not held.
  if (!Valid(b) || !held_[b]) return;
  held_[b] = false;
  up_[b] = true;
}

void Input::EndFrame() {
  for (int b = 0; b < kButtons; ++b) down_[b] = up_[b] = false;
  for (auto& [axis, motion] : motion_) motion = 0;
}

}  // namespace engine
