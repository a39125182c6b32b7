#include "banner_placements.h"

void BannerPlacement::Awake() {
  MediationHandler* found = world().FindObjectOfType<MediationHandler>();
  mediationHandler = found ? found->Self<MediationHandler>() : engine::Handle<MediationHandler>();
}

void BannerPlacement::OnEnable() {
  if (MediationHandler* ads = mediationHandler.Get()) ShowOn(*ads);
}

void BannerPlacement::OnDisable() {
  if (MediationHandler* ads = mediationHandler.Get()) HideOn(*ads);
}
