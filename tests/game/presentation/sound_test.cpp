// The named sound effects and the global sound switch.

#include <gtest/gtest.h>

#include "game/presentation/audio_manager.h"
#include "game/presentation/theme_controller.h"
#include "platform/audio.h"
#include "support/test_world.h"

namespace {

// Checks how named sound entries become playing sources and how one switch mutes a group of
// sources. The registry test fills the list, lets the commit create the component, and then plays
// by name. The switch tests share a fixture that lays out the muted sources in a fixed order and
// keeps one more source that has to stay audible.
Sounds entry(std::string name, std::string clip, float volume = 1, float pitch = 1, bool mute = false,
             bool loop = false) {
  Sounds s;
  s.name = std::move(name);
  s.clip = {std::move(clip)};
  s.volume = volume;
  s.pitch = pitch;
  s.mute = mute;
  s.loop = loop;
  return s;
}

TEST(SoundRegistry, GivesEveryEntryItsOwnSourceAndPlaysTheFirstEntryOfAName) {
  TestWorld w;
  // The entries go in before the creation hook, as a scene file gives them.
  w->begin_batch();
  GameObject* o2 = w.object("Sounds");
  auto* reg = o2->add_component<AudioManager>();
  reg->sounds = {entry("Jump", "sounds/jump.json", 0.5f, 1.2f, true, false),
                 entry("Jump", "sounds/other.json"), entry("Win", "sounds/win.json", 1, 1, false, true)};
  // Creation takes place here, so the per-entry sources exist from this line on, one for each
  // entry even where two share a name.
  w->commit_batch();

  ASSERT_EQ(o2->get_components<AudioSource>().size(), 3u);
  AudioSource* jump = reg->sounds[0].source.get();
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->clip().path, "sounds/jump.json");
  EXPECT_FLOAT_EQ(jump->volume(), 0.5f);
  EXPECT_FLOAT_EQ(jump->pitch(), 1.2f);
  EXPECT_TRUE(jump->mute());
  EXPECT_TRUE(reg->sounds[2].source->loop());

  reg->SoundPlay("Jump");
  EXPECT_TRUE(jump->is_playing());
  EXPECT_FALSE(reg->sounds[1].source->is_playing());
  reg->SoundPlay("jump");     // names are exact
  reg->SoundPlay("Nothing");  // unknown: nothing at all
  EXPECT_FALSE(reg->sounds[1].source->is_playing());
  EXPECT_FALSE(reg->sounds[2].source->is_playing());
}

class SoundSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* music = w.object("Music");
    // The order matters to the tests: index 0 is Music, 1 _Scripts, 2 Astroid and 3 WinCollect.
    sources.push_back(w.add<AudioSource>(music));
    theme = w.add<ThemeController>(music);
    for (const char* n : {"_Scripts", "Astroid", "WinCollect"})
      sources.push_back(w.add<AudioSource>(w.object(n)));
    effects = w.add<AudioSource>(w.object("Sounds"));
  }
  TestWorld w;
  ThemeController* theme = nullptr;
  std::vector<AudioSource*> sources;
  AudioSource* effects = nullptr;
};

TEST_F(SoundSwitch, MutesTheMusicAndTheSharedSourcesAndFlipsBothFlags) {
  // The switch toggles, so the results expected below hold only when both flags start on.
  ASSERT_TRUE(ThemeController::Control && ThemeController::ThemeFlag);
  theme->ThemeSoundOC();
  EXPECT_FALSE(ThemeController::Control);
  EXPECT_FALSE(ThemeController::ThemeFlag);
  for (AudioSource* s : sources) EXPECT_TRUE(s->mute()) << s->game_object().name();
  EXPECT_FALSE(effects->mute());

  theme->ThemeSoundOC();
  EXPECT_TRUE(ThemeController::Control);
  EXPECT_TRUE(ThemeController::ThemeFlag);
  for (AudioSource* s : sources) EXPECT_FALSE(s->mute()) << s->game_object().name();
}

TEST_F(SoundSwitch, ReachesAnInactiveSourceAndSkipsAMissingOne) {
  // From the next step on sources[2] points at a destroyed object, so the checks below pick their
  // indices instead of looping over the list.
  w->destroy(&sources[2]->game_object());  // "Astroid"
  sources[3]->game_object().set_active(false);
  w.step();
  theme->ThemeSoundOC();
  EXPECT_TRUE(sources[0]->mute());
  EXPECT_TRUE(sources[1]->mute());
  EXPECT_TRUE(sources[3]->mute());
  EXPECT_FALSE(ThemeController::ThemeFlag);
}

}  // namespace
