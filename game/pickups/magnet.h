#pragma once
// The magnet pickup, one of the power-up templates. Touched by the character it
// switches on the big sphere around the character ("BigCollider", which pulls
// every star it touches) and shows the magnet over the character ("TempMagnet")
// for _magnetTime seconds; the pickup itself is gone for 2 seconds.
//
// Scene needs, active whenever a pickup is created: "MagnetParticle (1)" (a
// ParticleSystem), "BigCollider" (a SphereCollider trigger kept on the
// character), "TempMagnet" (a MeshRenderer) and "_Scripts" (the AudioSource of
// the power-up sound, which the sound switch mutes). The pickup switches only
// their collider, renderer and particles. Optionally powerUpClip: the clip the
// shared source plays for this pickup.
//
// The effect's state is the shared MagnetOff: any active pickup switches the
// effect off in its next frame once another part of the game has set it.

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"

class Magnet : public Component {
  GR_COMPONENT(Magnet)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;
  void on_trigger_enter(const Contact& other) override;

  // Effect on: the big sphere, the magnet display, the sound, the "MagnetOFF" timer.
  void MagnetOn();
  // Effect off for every pickup; cancels this pickup's pending "MagnetOFF".
  void MagnetOFF();
  // Brings the touched pickup back; the "SetActive" timer.
  void SetActive();

  // True while the magnet effect is off (main thread only).
  static bool MagnetOff;

  float _magnetTime = 10;    // seconds one pickup keeps the effect on
  AudioClipRef powerUpClip;  // empty: the shared source keeps its own clip

 private:
  ComponentRef<ParticleSystem> _magnetEffect;
  ComponentRef<AudioSource> _audio;
  ObjectRef _bigCol;
  ObjectRef _tempMagnet;
  void SetBigSphere(bool on);
  void SetDisplay(bool on);
};
