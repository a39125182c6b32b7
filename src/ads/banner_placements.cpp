/*
 * Finds the ad interface on waking, then passes enabling and disabling on to the subclass's ShowOn
 * and HideOn.
 */
#include "banner_placements.h"

void BannerPlacement::Awake() {
  mediationHandler = FindAdInterface(world());
}

void BannerPlacement::OnEnable() {
  if (MediationHandler* ads = mediationHandler.Get()) ShowOn(*ads);
}

void BannerPlacement::OnDisable() {
  if (MediationHandler* ads = mediationHandler.Get()) HideOn(*ads);
}
