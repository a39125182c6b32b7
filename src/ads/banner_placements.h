#pragma once
// Banner placements: a banner shows at a fixed position while the placement's object is active
// and is hidden when the object is switched off. Each activation shows, each deactivation hides.
#include "mediation_handler.h"

class BannerPlacement : public engine::Component {
 public:
  engine::Handle<MediationHandler> mediationHandler;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void ShowOn(MediationHandler& ads) = 0;
  virtual void HideOn(MediationHandler& ads) = 0;
};

class TopBanner : public BannerPlacement {
 public:
  template <class B>
  static void Describe(B&) {}

 protected:
  void ShowOn(MediationHandler& ads) override { ads.ShowSmallBanner(BannerPosition::Top); }
  void HideOn(MediationHandler& ads) override { ads.HideSmallBanner(); }
};

// Despite its name, it shows the medium banner at the bottom-left corner.
class BigBannerTopLeft : public BannerPlacement {
 public:
  template <class B>
  static void Describe(B&) {}

 protected:
  void ShowOn(MediationHandler& ads) override { ads.ShowMediumBanner(BannerPosition::BottomLeft); }
  void HideOn(MediationHandler& ads) override { ads.HideMediumBanner(); }
};

class BigBannerTopLeft1 : public BannerPlacement {
 public:
  template <class B>
  static void Describe(B&) {}

 protected:
  void ShowOn(MediationHandler& ads) override { ads.ShowMediumBanner(BannerPosition::TopLeft); }
  void HideOn(MediationHandler& ads) override { ads.HideMediumBanner(); }
};
