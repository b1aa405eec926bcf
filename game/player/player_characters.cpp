// The three characters: the free one and two bought once with gold, the chosen
// one remembered by name in the settings store.

#include <string>

#include "game/player/player_controller.h"
#include "platform/settings.h"

namespace {

constexpr const char* kCyclopes = "Grumlet Cyclopes";
constexpr const char* kFiery = "Grumlet Fiery";
constexpr const char* kCono = "Grumlet Cono";
constexpr int kFieryPrice = 1500;
constexpr int kConoPrice = 4000;

// Pays for the character if it is not owned yet and the gold covers it, then
// chooses it; an owned character is only chosen. Every write of a purchase
// happens in this one call, so they reach the disk in the same frame's file.
void BuyOrSelect(PlayerController& pc, const char* name, int price) {
  const int owned = settings::get_int(name);
  if (settings::get_int("HighGoldScore") >= price && owned == 0) {
    settings::set_int("HighGoldScore", settings::get_int("HighGoldScore") - price);
    settings::set_int(name, 1);
  } else if (owned != 1) {
    return;  // too little gold, or a bought flag that is neither 0 nor 1
  }
  settings::set_string("characterName", name);
  pc.ChangePlayer(name);
}

}  // namespace

void PlayerController::CharacterInitialize() {
  const std::string stored = settings::get_string("characterName");
  if (stored.empty() || stored == kCyclopes)
    settings::set_string("characterName", kCyclopes);
  else if (stored == kFiery)
    settings::set_string("characterName", kFiery);
  else if (stored == kCono)
    settings::set_string("characterName", kCono);

  const std::string chosen = settings::get_string("characterName");
  // A stored name that no model carries (it can only come from outside the
  // game) would leave the character invisible: the free character runs
  // instead, and the stored name is kept as it is.
  ChangePlayer(transform().find(chosen) ? chosen : std::string(kCyclopes));
}

void PlayerController::SelectCyclopes() {
  settings::set_string("characterName", kCyclopes);
  ChangePlayer(kCyclopes);
}

void PlayerController::BuyOrSelectFiery() { BuyOrSelect(*this, kFiery, kFieryPrice); }

void PlayerController::BuyOrSelectCono() { BuyOrSelect(*this, kCono, kConoPrice); }
