#include "splash_screen.h"

#include "ads/admob_ads_manager.h"
#include "progress/progress.h"

namespace {
void SetShown(const engine::Handle<engine::GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}
}  // namespace

void SplashScreen::Start() {
  if (progress::Read(progress::kSplash) == 1) {
    ShowSplash();
    return;
  }
  // First run (or any other stored value): the consent waits for Accept, and no full-screen ad
  // may cover it meanwhile.
  SetShown(Splash_Screen, false);
  SetShown(PrivcyImage, true);
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->ConsentAsked();
}

void SplashScreen::Accept() {
  progress::Write(progress::kSplash, 1);
  ShowSplash();
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance()) ads->ConsentAnswered();
}

void SplashScreen::ShowSplash() {
  SetShown(Splash_Screen, true);
  SetShown(PrivcyImage, false);
  Invoke("Loadscene", kMenuDelaySeconds);
}

void SplashScreen::Loadscene() { world().LoadScene(kMenuScene); }

void SplashScreen::Privcy() { world().application().OpenURL(kPrivacyPolicyAddress); }
