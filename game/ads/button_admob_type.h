#pragma once
// The advert kinds that buttons and delayed shows ask for.

enum class ButtonAdmobType { Interstitial = 0, RewardBasedVideo = 1 };

inline constexpr const char* kButtonAdmobTypeNames[] = {"Interstitial", "RewardBasedVideo"};
