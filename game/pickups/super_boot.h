#pragma once
// The super boot: the one speed pickup of the scene, moved (never copied) by
// the level generator onto the floor of some levels and parked at (0, 0, -50)
// on the others. Touched by the character it triples the character's speed for
// SuperBootDuration seconds and shows the character's trail in the colour of
// the current character; the flag SuperBootIsActive, which lets the character
// through walls, stays up TrailCloseDuration seconds longer while the trail
// fades out at normal speed.
//
// Scene-set: Player (the character, carrying a TrailRenderer), PC (its
// PlayerController), trailMaterials (three trail colours: "Grumlet Cyclopes",
// "Grumlet Fiery", any other character), the pickup's trigger collider, and
// optionally powerUpClip (the clip the shared "_Scripts" source plays for it).

#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/render.h"

// Known here by name only: the level generator includes this header, and the
// character's header includes the level generator's.
class PlayerController;
// Its members are made once, in super_boot.cpp where PlayerController is complete:
// a compiler that makes them wherever this header goes would need the full type.
extern template struct ComponentRef<PlayerController>;

class SuperBoot : public Component {
  GR_COMPONENT(SuperBoot)
 public:
  // Out of line, where PlayerController is complete.
  SuperBoot();
  ~SuperBoot() override;
  void reflect(Reflector& r) override;
  void awake() override;
  void on_trigger_enter(const Contact& other) override;

  // Starts a boost: speed saved and tripled, trail shown, flag up, the
  // "SuperBootsClose" timer.
  void SuperBootsOpen();
  // The speed back to the value saved at the touch, the pickup back; schedules
  // "TrailClose". Also the "SuperBootsClose" timer.
  void SuperBootsClose();
  // Trail hidden, flag down; the "TrailClose" timer.
  void TrailClose();

  // True from the touch until the trail is closed (main thread only).
  static bool SuperBootIsActive;

  ObjectRef Player;
  ComponentRef<PlayerController> PC;
  std::vector<Color> trailMaterials;  // trail colours by character, see above
  float SuperBootDuration = 5;        // seconds of tripled speed
  float TrailCloseDuration = 1.5f;    // seconds the trail and the flag outlast the speed
  AudioClipRef powerUpClip;           // empty: the shared source keeps its own clip

 private:
  void ShowTrail(bool on);

  ComponentRef<TrailRenderer> _trail;
  ComponentRef<AudioSource> _audio;
  float _constantSpeed = 0;  // the character's speed saved at the touch
};
