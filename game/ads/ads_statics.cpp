/*
 * Defines the ad service's process-wide flags, all clear until something sets them.
 */
#include "game/ads/tz_google_admob.h"

// Program-start values.
bool Tz_GoogleAdmob::GiveFreeGold = false;
bool Tz_GoogleAdmob::AdsTrue = false;
bool Tz_GoogleAdmob::popUpFreeGold = false;
bool Tz_GoogleAdmob::cancelWinInvoke = false;
