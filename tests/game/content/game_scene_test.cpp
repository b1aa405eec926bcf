// The Game scene as shipped: it loads, holds what the game's components look up
// by name and tag, its characters animate on the game's parameters, and its
// buttons reach the operations they are meant for.

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets_dir.h"
#include "engine/gather/voxel_model.h"
#include "game/presentation/audio_manager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

// Each name serves twice in these tests: as the child object's name under /Player and as the value
// of the "characterName" setting. A rename has to change both together.
const char* const kCharacters[] = {"Grumlet Cyclopes", "Grumlet Fiery", "Grumlet Cono"};

TEST(GameScene, LoadsWithTheObjectsTheGameLooksUp) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  EXPECT_EQ(scene::active_scene_name(), "Game");
  EXPECT_NEAR(physics::gravity().y, -25, 1e-4);

  // Compares addresses, not names: the tag lookup has to return the very object that the path
  // lookup gives, so another object with the Player tag found first would fail here.
  EXPECT_EQ(&w.player(), scene::find_with_tag("Player"));
  EXPECT_NE(w.player().get_component<Rigidbody>(), nullptr);
  EXPECT_NE(w.player().get_component<BoxCollider>(), nullptr);
  // The ASSERT ends the test on a null result, because the next line calls through the same
  // lookup.
  ASSERT_NE(scene::find_with_tag("Floor"), nullptr);
  EXPECT_NE(scene::find_with_tag("Floor")->get_component<BoxCollider>(), nullptr);
  GameObject& end = w.find("/EndWall");
  EXPECT_EQ(end.tag(), "EndWall");
  ASSERT_NE(end.get_component<BoxCollider>(), nullptr);
  // A trigger reports the contact without blocking, so the character can run through the end wall;
  // a solid box would stop it there.
  EXPECT_TRUE(end.get_component<BoxCollider>()->is_trigger());
  EXPECT_NE(end.get_component<GameController>(), nullptr);

  // The lookup by bare name is asserted first, since a missing object would otherwise be a null
  // call on the next line. The name is streamed so that a failure tells which of the four it was.
  for (const char* name : {"_Scripts", "Astroid", "WinCollect", "Music"}) {
    ASSERT_NE(scene::find(name), nullptr) << name;
    EXPECT_NE(scene::find(name)->get_component<AudioSource>(), nullptr) << name;
  }
  ASSERT_NE(scene::find("ShieldBreak"), nullptr);
  EXPECT_NE(scene::find("ShieldBreak")->get_component<ParticleSystem>(), nullptr);
  // The path lookup reaches an object that is switched off, which this check relies on.
  EXPECT_FALSE(w.find("/BirdHolder").active_self());

  // What the pickups look up by name, active from the start; the effects that
  // play at the character ride on the objects that follow it.
  EXPECT_TRUE(scene::find("MagnetParticle (1)") &&
              scene::find("MagnetParticle (1)")->get_component<ParticleSystem>());
  EXPECT_EQ(w.find("/BigCollider").tag(), "BigCollider");
  EXPECT_TRUE(w.get<SphereCollider>("/BigCollider").is_trigger());
  EXPECT_FALSE(w.get<MeshRenderer>("/TempMagnet").visible());
  EXPECT_FALSE(w.get<MeshRenderer>("/PlayerShield").visible());
  EXPECT_NE(w.player().get_component<TrailRenderer>(), nullptr) << "the super boot's trail";
  w.click("/Canvas/StartUI/StartButton");
  w.step(60);
  const float z = w.player_pos().z;
  // Puts real distance between the character and the start. A follower left behind near z 0 would
  // then be some 20 units off, far outside the 1.5 allowed below.
  EXPECT_GT(z, 20);
  for (const char* follower : {"ShieldBreak", "MagnetParticle (1)", "BigCollider", "PlayerShield"})
    EXPECT_NEAR(scene::find(follower)->transform().position().z, z, 1.5f) << follower;

  // The music loops from the start; the registry has every named effect with a clip.
  auto& music = w.get<AudioSource>("/Music");
  EXPECT_TRUE(music.loop());
  EXPECT_TRUE(music.is_playing());
  auto* sounds = scene::find_first<AudioManager>();
  ASSERT_NE(sounds, nullptr);
  for (const char* name : {"Jump", "Swipe", "Impact", "Win", "Coin"}) {
    bool found = false;
    // The match is accumulated with |=, so the order of the entries does not matter, and a second
    // entry of the same name without a clip cannot undo one that has it.
    for (const Sounds& s : sounds->sounds) found |= s.name == name && !s.clip.path.empty();
    EXPECT_TRUE(found) << name;
  }
}

TEST(GameScene, CharacterModelsLoadWithTheirMovingParts) {
  struct Case {
    const char* file;
    const char* mark;  // what tells the character apart at a glance
  };
  for (Case c : {Case{"models/grumlet_cyclopes.json", "Eye"}, Case{"models/grumlet_fiery.json", "Flames"},
                 Case{"models/grumlet_cono.json", "Cone"}}) {
    auto read = engine::read_voxel_model(engine::assets_dir() + "/" + c.file);
    // Checked before value() is taken; a file that cannot be read ends the test with the reader's
    // own error text.
    ASSERT_TRUE(read) << read.error().text();
    const engine::VoxelModel& m = read.value();
    // Three nodes are common to all the models, and the fourth is the character's own mark, so a
    // model file swapped for another character's fails on it.
    for (const char* node : {"Body", "Foot.L", "Foot.R", c.mark}) {
      const int i = m.find_node(node);
      // A negative index means the node is absent. The ASSERT keeps it from being used as an index
      // into the nodes just below.
      ASSERT_GE(i, 0) << c.file << " has no " << node;
      EXPECT_FALSE(m.nodes[i].voxels.empty()) << c.file << " " << node;
    }
  }
}

// Each character child drives its animator to the state its parameter names.
TEST(GameScene, CharactersAnimateOnTheGameParameters) {
  struct Case {
    const char* param;
    // Picks the setter: true fires a one-shot trigger, false holds a bool at true. In the table
    // only Jump is a trigger.
    bool trigger;
    const char* state;
  };
  const Case cases[] = {{"Run Forward", false, "Run"},
                        {"Jump", true, "Jump"},
                        {"Die", false, "Die"},
                        {"WinJump", false, "WinJump"},
                        {"WinJumpCono", false, "WinJumpCono"}};
  for (const char* character : kCharacters) {
    // Every pair of character and parameter gets a world of its own, 3 x 5 = 15 loads, so each one
    // starts from Idle and no state such as Die carries over into the next case.
    for (const Case& c : cases) {
      ContentWorld w;
      // Stored before the load, so that the scene already finds the choice when it starts; the
      // check that this child is active depends on it.
      settings::set_string("characterName", character);
      ASSERT_TRUE(w.load());
      w.step();
      auto& anim = w.get<Animator>(std::string("/Player/") + character);
      EXPECT_TRUE(anim.is_active_and_enabled()) << character << " is the chosen one";
      EXPECT_EQ(anim.current_state(), "Idle") << character;
      if (c.trigger)
        anim.set_trigger(animator_param_id(c.param));
      else
        anim.set_bool(animator_param_id(c.param), true);
      // The parameter is set between frames, so the state can only change once the world steps
      // again.
      w.step(2);
      EXPECT_EQ(anim.current_state(), c.state) << character << " on " << c.param;
    }
  }
}

TEST(GameScene, StartScreenButtonsReachTheirOperations) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  const std::string start = "/Canvas/StartUI/";
  EXPECT_EQ(w.get<Text>(start + "ModeButton/ModeText").text(), "Easy");
  w.click(start + "ModeButton");
  w.step();
  // The mode is a static of PlayerController, not part of the scene, so the button is checked both
  // there and in its label.
  EXPECT_TRUE(PlayerController::Mode);
  EXPECT_EQ(w.get<Text>(start + "ModeButton/ModeText").text(), "Hard");

  EXPECT_TRUE(w.find(start + "SoundOn").active_in_hierarchy());
  // The button is named for the state it shows, not for what it does: SoundOn is visible while
  // sound is on, and clicking it mutes the music and puts SoundOff in its place.
  w.click(start + "SoundOn");
  w.step();
  EXPECT_TRUE(w.get<AudioSource>("/Music").mute());
  EXPECT_TRUE(w.find(start + "SoundOff").active_in_hierarchy());
  EXPECT_FALSE(w.find(start + "SoundOn").active_in_hierarchy());
  w.click(start + "SoundOff");
  w.step();
  EXPECT_FALSE(w.get<AudioSource>("/Music").mute());

  // The carousel: buying Fiery with enough gold shows it, stores it as bought
  // and swaps its price for the bought text.
  settings::set_int("HighGoldScore", 2000);
  // One step right goes from Cyclopes to Fiery; the LeftArrow click further down undoes it before
  // the Cyclopes button is used.
  w.click(start + "Carousel/RightArrow");
  w.step();
  const std::string fiery = start + "Carousel/Fiery/Button";
  EXPECT_TRUE(w.find(fiery + "/Price").active_in_hierarchy());
  // A single click both buys and selects: the checks below find the bought flag, stored under the
  // character's own name, and the new "characterName".
  w.click(fiery);
  w.step();
  EXPECT_EQ(settings::get_int("Grumlet Fiery"), 1);
  EXPECT_EQ(settings::get_string("characterName"), "Grumlet Fiery");
  EXPECT_TRUE(w.find("/Player/Grumlet Fiery").active_in_hierarchy());
  // The character shown before must go as the new one comes, or two models would stand in the same
  // place.
  EXPECT_FALSE(w.find("/Player/Grumlet Cyclopes").active_in_hierarchy());
  EXPECT_TRUE(w.find(fiery + "/Owned").active_in_hierarchy());
  EXPECT_FALSE(w.find(fiery + "/Price").active_in_hierarchy());
  w.click(start + "Carousel/LeftArrow");
  w.step();
  // Choosing the first character again shows that a selection can be reversed after a purchase.
  w.click(start + "Carousel/Cyclopes/Button");
  w.step();
  EXPECT_EQ(settings::get_string("characterName"), "Grumlet Cyclopes");
  EXPECT_TRUE(w.find("/Player/Grumlet Cyclopes").active_in_hierarchy());

  w.click(start + "StartButton");
  w.step(30);
  EXPECT_FALSE(w.find("/Canvas/StartUI").active_in_hierarchy());
  EXPECT_TRUE(w.find("/Canvas/GameUI").active_in_hierarchy());
  EXPECT_GT(w.player_pos().z, 5) << "the character runs";
}

TEST(GameScene, PauseScreenButtonsReachTheirOperations) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step(20);
  w.click("/Canvas/GameUI/PauseButton");
  w.step();
  EXPECT_TRUE(w.find("/Canvas/PauseUI").active_in_hierarchy());
  // Read only after the step that follows the click, so the pause already holds when the reference
  // position is taken.
  const float z = w.player_pos().z;
  w.step(10);
  // Equal to within float rounding after ten steps: even one step of slow forward movement would
  // fail.
  EXPECT_FLOAT_EQ(w.player_pos().z, z) << "paused";
  w.click("/Canvas/PauseUI/ResumeButton");
  w.step(10);
  EXPECT_GT(w.player_pos().z, z);

  w.click("/Canvas/GameUI/PauseButton");
  w.step();
  w.click("/Canvas/PauseUI/RestartButton");
  w.step(2);
  EXPECT_FALSE(w.find("/Canvas/PauseUI").active_in_hierarchy());
  // Restart and home differ here: restart leaves the controller enabled and the character running,
  // while home, at the end of this test, brings back the start screen with the controller
  // disabled.
  EXPECT_TRUE(w.pc().enabled()) << "restart runs again at once";
  EXPECT_LT(w.player_pos().z, 2) << "from the level's start";

  // Runs on for a moment so that the second pause, like the first, interrupts a run under way.
  w.step(10);
  w.click("/Canvas/GameUI/PauseButton");
  w.step();
  w.click("/Canvas/PauseUI/HomeButton");
  w.step(2);
  EXPECT_TRUE(w.find("/Canvas/StartUI").active_in_hierarchy());
  EXPECT_FALSE(w.pc().enabled());
}

}  // namespace
