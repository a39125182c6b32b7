/*
 * Describes the engine's built-in component types to the type registry, one Register call for
 * each, pairing the class with the text name it goes by.
 */
#include "engine.h"

namespace engine {

void RegisterEngineTypes() {
  Register<Button>("Button");
  Register<Text>("Text");
  Register<Image>("Image");
  Register<Slider>("Slider");
  Register<ScrollRect>("ScrollRect");
  Register<Panel>("Panel");
  Register<Backdrop>("Backdrop");
  Register<Animator>("Animator");
  Register<AudioSource>("AudioSource");
  Register<Camera>("Camera");
  Register<MeshRenderer>("MeshRenderer");
  Register<Light>("Light");
  Register<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
