#pragma once
// The identifiers of the game at the ad network: the application and its
// ad-unit ids (a plain record; the values are settings of the build).

#include <string>

#include "platform/reflect.h"

struct TzAdmobID {
  std::string AppID;
  std::string BannerID;  // carried; the game requests no banners
  std::string RewardID;
  std::string InterstitialID;

  void reflect(Reflector& r) {
    r.value("AppID", AppID);
    r.value("BannerID", BannerID);
    r.value("RewardID", RewardID);
    r.value("InterstitialID", InterstitialID);
  }
};
