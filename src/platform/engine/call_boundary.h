#pragma once
// The engine's calls into the game's code: the steps of a component, its operations (bound to
// buttons, called by name, delayed), its routines and its physics events. Whatever escapes one
// (a dead handle used, check.h, or any other exception) ends that call alone: one error line
// names the component, its object and the call, and the frame goes on, as engines of this kind
// do. Internal to the engine and the physics world.
#include <exception>
#include <string_view>

namespace engine {

class Component;

// "Type.call on "Path": what; that call ended", on the error channel.
void ReportEscapedCall(const Component& component, std::string_view call, const std::exception& e);

template <class Call>
void CallInto(const Component& component, std::string_view call, Call&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ReportEscapedCall(component, call, e);
  }
}

}  // namespace engine
