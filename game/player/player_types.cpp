/*
 * Hands the type registry the three component classes of the player code and the mutable static
 * state of PlayerController, which belongs to no single instance. Each static goes in by address
 * under a string written out by hand, so renaming a member leaves its registered name as it was.
 */
#include "game/game_types.h"
#include "game/player/character_card.h"
#include "game/player/player_controller.h"
#include "game/player/tutorial_spawner.h"

void register_player_types(TypeRegistry& registry) {
  registry.component<PlayerController>();
  registry.component<CharacterCard>();
  registry.component<TutorialSpawner>();
  // A new static is not picked up by itself but takes a line of its own; the constexpr ReSpawnTime
  // and FwForce have none.
  registry.add_static("PlayerController.Mode", &PlayerController::Mode);
  registry.add_static("PlayerController.isDeath", &PlayerController::isDeath);
  registry.add_static("PlayerController.AdsFlag", &PlayerController::AdsFlag);
  registry.add_static("PlayerController.GoldFlag", &PlayerController::GoldFlag);
  registry.add_static("PlayerController.x2Flag", &PlayerController::x2Flag);
  registry.add_static("PlayerController._playerDeathPositionZ", &PlayerController::_playerDeathPositionZ);
  registry.add_static("PlayerController._playerZ", &PlayerController::_playerZ);
  registry.add_static("PlayerController.PutBackCount", &PlayerController::PutBackCount);
  registry.add_static("PlayerController.Die", &PlayerController::Die);
  registry.add_static("PlayerController.RunForward", &PlayerController::RunForward);
  registry.add_static("PlayerController.WinJumpCono", &PlayerController::WinJumpCono);
  registry.add_static("PlayerController.WinJump", &PlayerController::WinJump);
  registry.add_static("PlayerController.Jump", &PlayerController::Jump);
}
