// The three followers that carry pickup effects with the character.

#include "game/pickups/collider_move.h"
#include "game/pickups/magnet_mover.h"
#include "game/pickups/shield_mover.h"
#include "platform/scene.h"

// The names given to the reflector are the fields' own names, private _vector included.
void MagnetMover::reflect(Reflector& r) {
  r.value("player", player);
  r.value("magnet", magnet);
  r.value("_vector", _vector);
}

void MagnetMover::fixed_update() {
  // With either reference empty nothing moves, and _vector keeps the last position read.
  if (!player || !magnet) return;
  _vector = player->transform().position();
  // A character at (2, 0.5, 10) puts the magnet at (1.875, 1.8, 10).
  magnet->transform().set_position({_vector.x - 0.125f, _vector.y + 1.3f, _vector.z});
}

void ShieldMover::reflect(Reflector& r) {
  r.value("player", player);
  r.value("shield", shield);
  r.value("vector", vector);
}

void ShieldMover::fixed_update() {
  if (!player || !shield) return;
  vector = player->transform().position();
  shield->transform().set_position(vector);
}

void ColliderMove::reflect(Reflector& r) {
  r.value("player", player);
  r.value("Collider", Collider);
}

void ColliderMove::fixed_update() {
  // The position goes straight across without being kept in a field.
  if (player && Collider) Collider->transform().set_position(player->transform().position());
}
