#pragma once
// The start-up scene's splash: asks for the privacy consent on the first run, shows the splash
// picture on later runs, and loads the menu scene three seconds after the splash shows.
#include "engine/engine.h"

class SplashScreen : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Splash_Screen;
  engine::Handle<engine::GameObject> PrivcyImage;

  // The address of the privacy-policy page that Privcy opens.
  static constexpr const char* kPrivacyPolicyAddress = "https://busgame.example/privacy-policy";
  static constexpr double kMenuDelaySeconds = 3;
  static constexpr int kMenuScene = 1;

  void Start() override;
  void Accept();
  void Privcy();

  template <class B>
  static void Describe(B& t) {
    t.Field("Splash_Screen", &SplashScreen::Splash_Screen);
    t.Field("PrivcyImage", &SplashScreen::PrivcyImage);
    t.Operation("Accept", &SplashScreen::Accept);
    t.Operation("Privcy", &SplashScreen::Privcy);
    t.Operation("Loadscene", &SplashScreen::Loadscene, engine::Visibility::Private);
  }

 private:
  void Loadscene();
  void ShowSplash();
};
