#pragma once
// The shield pickup, one of the power-up templates (named "LvlShield", so its
// copy is "LvlShield(Clone)"). It floats between heights 0.5 and 2; touched by
// the character it shields it for shieldTime seconds: the bubble
// "PlayerShield" shows around the character and the character's contact rules
// push it through one deadly wall instead of killing it.
//
// Scene needs, active whenever a pickup is created: "PlayerShield" (a
// MeshRenderer carried with the character) and "_Scripts" (the AudioSource of
// the power-up sound). The pickup's own display is the first MeshRenderer of
// its own tree. Optionally powerUpClip: the clip the shared source plays for it.
//
// Readers test shieldOff first: true means the character is not shielded,
// whatever shieldOn holds. Other parts may set shieldOff alone; the next frame
// of an active pickup then hides the bubble and cancels its pending "ShieldOFF".

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/render.h"

class Shield : public Component {
  GR_COMPONENT(Shield)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;
  void on_trigger_enter(const Contact& other) override;

  // Shields the character for a full shieldTime from now.
  void ShieldON();
  // Ends the shield; also the "ShieldOFF" timer.
  void ShieldOFF();
  // Hides the floor pickup; the "SetRenderer" timer.
  void SetRenderer();
  // One frame of floating toward targetPoint.
  void Animate();

  static bool shieldOn;   // the character is shielded
  static bool shieldOff;  // the character is not shielded

  float shieldTime = 10;        // seconds one pickup shields the character
  float animationSpeed = 0.5f;  // floating speed, units per second
  AudioClipRef powerUpClip;     // empty: the shared source keeps its own clip

 private:
  ComponentRef<MeshRenderer> playerShield;  // the bubble around the character
  ComponentRef<MeshRenderer> LvlShield;     // this pickup's own display
  ComponentRef<AudioSource> audio;
  Vec3 targetPoint{};
};
