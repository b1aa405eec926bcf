#pragma once
// The character: its run along +z, lanes, swipe controls, contacts, death and
// respawn. On the scene object tagged "Player", which also carries a Rigidbody,
// a collider and one child model per character, named by the character's name
// ("Grumlet Cyclopes", "Grumlet Fiery", "Grumlet Cono"), each with an Animator
// whose controller has the booleans "Die", "Run Forward", "WinJumpCono",
// "WinJump" and the trigger "Jump".
//
// Scene-set fields: PlayerSpeed, horizontalSpeed, jumpForce, maxStretch (and
// curStretch / _playerSpeed, which creation and start replace), MC, JumpSmoke,
// BirdHolder, the texts TimeText, YourGold, LevelCompleted, CountDownText,
// WinScore, WinGold, x2Free, the objects DeathUI, GameUI, NotEnougt, slider and
// the six adsGameObjects. The scene also needs an object named "ShieldBreak"
// with a ParticleSystem. Every other field starts from construction. Put the
// end wall (GameController) before this object in the scene, so the level
// counters are loaded when the level speed is computed at creation.
//
// Life cycle: created held (kinematic body); the screen flow disables it at its
// start and enables it (with a dynamic body) when a run starts. Frame updates
// run only while enabled; contact hooks arrive enabled or not.
//
// Units: positions in world units, speeds in units per second, touch
// positions in screen pixels (y up), times in seconds of game time.

#include <string>
#include <string_view>
#include <vector>

#include "game/level/map_creator.h"
#include "game/presentation/audio_manager.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

class PlayerController : public Component {
  GR_COMPONENT(PlayerController)
 public:
  PlayerController();
  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;
  void on_disable() override;
  void fixed_update() override;
  void on_collision_enter(const Contact& other) override;
  void on_trigger_enter(const Contact& other) override;

  // The mode: true is Hard, false is Easy.
  bool getMode() const { return Mode; }
  // Toggles the mode and has MC clear the level and build the new mode's level.
  // Bound to the mode button.
  void SwitchMode();

  // Back at _startPos, held (kinematic, component disabled), the start screen
  // requested. Also the "ReSpawn" timer; cancels every pending "ReSpawn".
  void ReSpawn();
  // The pause menu's restart and home buttons.
  void PauseRespawnButton();
  void PauseHomeButton();

  // Shows the named direct child model and hides the others; _animCont
  // becomes that child's animator (none when no child has that name).
  void ChangePlayer(const std::string& newPlayerName);

  // The characters (player_characters.cpp). CharacterInitialize runs first at
  // creation: it settles the stored "characterName" and shows that character
  // (the free one when no model carries the stored name). The three others are
  // bound to the start screen's character buttons: SelectCyclopes chooses the
  // free character; BuyOrSelectFiery (1500 gold) and BuyOrSelectCono (4000)
  // buy the character from "HighGoldScore" when it is not owned and the gold
  // covers it, then choose it; an owned one is only chosen; too little gold
  // changes nothing. Main thread, any hook.
  void CharacterInitialize();
  void SelectCyclopes();
  void BuyOrSelectFiery();
  void BuyOrSelectCono();

  // The continue offers (player_continue.cpp). Bound to the death screen's
  // continue-by-advert button (sets AdsFlag; an advert button on it shows the
  // video), its continue-by-gold button (pays ScoreController::ByGold from the
  // stored "HighGoldScore" and sets GoldFlag, or plays the not-enough-gold
  // notice) and the win screen's double-gold button (sets x2Flag).
  void AdsTrueFlag();
  void GoldTrueFlag();
  void Give2XGold();
  // Each frame of the run: the advert buttons (adsGameObjects 0, 2, 4) shown
  // while the device is online, their offline looks (1, 3, 5) while it is not.
  void RewardedAdsButtonController();
  // A granted continue: the character 15 units past its death point at
  // x -0.5, y 0.45, full size, the level's speed, held until the screen flow
  // restarts the run in the next frame.
  void ContinueByAds();
  void ContinueByGold();

  // The swipe recognisers of Hard and Easy, one call per frame of the run.
  void MobileController();
  void MobileControllerEasyMode();
  // Plays the jump dust at the character.
  void CreateSmoke();
  // Clears the swipe anchor.
  void Reset();
  // Shows the birds over the character.
  void BirdEffect();

  // The tutorial (player_tutorial.cpp). InitTutorialControl finds the hint
  // holder, the object named "Tutorial(Clone)" whose children 0 to 3 are the
  // hints for left, right, up and down. TutorialControl is one step of it: at
  // z 80, 185, 492 and 592 it stops the character, shows the hint, lets only
  // that swipe (or the key a, d, space, s) through and releases the character
  // when it is made; nothing happens while the stored "currentlevel" is not 0,
  // and "currentlevel" = 1 is stored once the four steps are done. The
  // recogniser calls it in every frame of the run, after reading the touch and
  // before acting on it, so the swipe that a hint asks for is seen by the hint
  // and carried out too.
  void InitTutorialControl();
  void TutorialControl();

  // Process-wide state (main thread only).
  static bool Mode;                   // true Hard, false Easy; false at program start, never stored
  static bool isDeath;                // the character is dead (death screen up)
  static bool AdsFlag;                // a continue by advert was asked for
  static bool GoldFlag;               // a continue was paid with gold
  static bool x2Flag;                 // doubling the finished level's gold was asked for
  static Vec3 _playerDeathPositionZ;  // only z: where the character died
  static Vec3 _playerZ;               // only z: the character's z at the start of the frame
  // Counts the times the character is put back to run again (a respawn, the
  // pause menu's restart and home, a finish, a continue): hazards that left
  // something in flight take it back when it changes.
  static int PutBackCount;
  // Animator parameter ids, resolved from their names when the class is set up.
  static int Die, RunForward, WinJumpCono, WinJump, Jump;

  static constexpr float ReSpawnTime = 5;  // seconds from a death to the respawn
  static constexpr float FwForce = 40;     // forward impulse of a jump

  float PlayerSpeed = 30;  // current forward speed; others change it
  float horizontalSpeed = 50;
  float jumpForce = 10;
  float curStretch = 0;     // current uniform scale
  float maxStretch = 0.9f;  // full uniform scale

  ComponentRef<MapCreator> MC;
  ComponentRef<ParticleSystem> JumpSmoke;
  ComponentRef<ParticleSystem> ShieldBreakEffect;
  ObjectRef BirdHolder;
  ComponentRef<Text> TimeText, YourGold, LevelCompleted, CountDownText, WinScore, WinGold, x2Free;
  ObjectRef DeathUI, GameUI, NotEnougt;
  ObjectRef slider;
  ComponentRef<Animator> NotAnim;
  std::vector<ObjectRef> adsGameObjects;

 private:
  static void ResolveAnimatorIds();
  void SetAnimBool(int id, bool value);
  bool GetAnimBool(int id) const;
  void PlaySound(std::string_view name);
  int CurrentLevel() const;

  void Move();
  void FixedPosX();
  void IsPlayerFalling();
  void RelaxCrouch();
  // One frame of the controls, parameterised by the mode's jump impulse and
  // step: the touch read, the tutorial's step, the reading acted on.
  void Swipe(float jumpImpulse, float step);
  // Reads the first touch: the anchor, this frame's swipe directions
  // (_swipeDirectionY, _swipeDirectionX), the waiting swipes and, at the
  // touch's end, a fresh touch (_isDraging cleared).
  void RecogniseSwipe();
  // Runs the one action that this frame's reading asks for, if any: a jump, a
  // crouch or a lane step of `step` units, with its sound.
  void ActOnSwipe(float jumpImpulse, float step);
  void StepTo(Vec3 target);

  void OnDeath();
  // The death screen's countdown and, once granted, the continue's countdown.
  void DeathCountdowns();
  void Continue();
  // What a respawn and a continue both do to bring the character back: the
  // death screen away, the level's speed, full size, the birds gone, the run's
  // stars reset, the body held and the component off until the run starts.
  void BringBack();
  // The first z from `from` on where the home lane is clear of solid walls for
  // half a second of running at the level's speed; `from` when none is clear
  // before the end wall. Physics must be set up (ray casts).
  float ResumeZ(float from) const;
  // The super boot's pass through a wall met in `wall`: the character moved on
  // by 3 units, and further where that leaves it inside this or another block.
  void CarryThrough(const Contact& wall);
  // Whether the super boot carries the character through `wall`: a
  // "BarrierCube", or a "deathWall" that cannot be pushed aside.
  static bool PassableUnderBoot(const Contact& wall);
  // Each frame of a boosted run: a passable wall that the character stands in
  // or against carries it on.
  void PassWallsUnderBoot();
  void ShieldBreak();
  void EndWall();

  float _playerSpeed = 0;  // the level's speed, computed at creation
  Vec3 _startPos{};
  ComponentRef<Rigidbody> _rb;
  ComponentRef<Animator> _animCont;
  ComponentRef<AudioManager> _audioManager;
  ObjectRef _ıntroObject;
  // The screen is kept on while a run goes: the controller enabled and alive.
  void KeepScreenOn(bool on);
  bool _screenKeptOn = false;

  Vec3 _touchBeganPos{};  // swipe anchor, screen pixels, z = 0
  bool _swipeLeft = false, _swipeRight = false, _swipeUp = false, _swipeDown = false;
  bool _isDraging = false;  // an action ran in the current touch
  float _swipeDirectionX = 0, _swipeDirectionY = 0;
  float _jumpTouchDistance = 0;  // vertical threshold in pixels; sideways is a third

  bool _isOnFloor = true;
  bool _isLeftable = true, _isRightable = true;
  bool _constrainL = false, _constrainR = false, _constrainU = false, _constrainD = false;
  bool _isLeftInt = false, _isRightInt = false, _isUpInt = false, _isDownInt = false;

  float _countDownto = 5;
  float _forCountDownText = 3;
  int _temp = 0;
};
