// The three characters in the shipped game scene: the chosen one set up at
// creation, buying with enough and with too little gold, choosing an owned
// one, and the choice remembered across program starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/settings_file.h"
#include "engine/services/settings_flush.h"
#include "game/player/character_card.h"
#include "support/content_world.h"
#include "support/temp_folder.h"

namespace {

using content_test::ContentWorld;

const char* const kCyclopes = "Grumlet Cyclopes";
const char* const kFiery = "Grumlet Fiery";
const char* const kCono = "Grumlet Cono";

// The models under the character's object that are shown, in child order.
std::vector<std::string> shown_models(ContentWorld& w) {
  std::vector<std::string> out;
  Transform& t = w.player().transform();
  for (int i = 0; i < t.child_count(); ++i)
    if (t.child(i)->game_object().active_self()) out.push_back(t.child(i)->game_object().name());
  return out;
}

Component* driven_animator(ContentWorld& w) { return game_test::get<Component*>(w.pc(), "_animCont"); }
Component* animator_of(ContentWorld& w, const std::string& model) {
  return w.find("/Player/" + model).get_component<Animator>();
}

TEST(Characters, CreationShowsTheStoredCharacterAndSettlesTheStoredName) {
  struct Case {
    const char* stored;  // nullptr: never written
    const char* shown;
    const char* stored_after;
  };
  const Case cases[] = {
      {nullptr, kCyclopes, kCyclopes},  // a first run
      {"", kCyclopes, kCyclopes},
      {kFiery, kFiery, kFiery},
      {kCono, kCono, kCono},
      // No model carries it: the free character runs; the stored name is kept.
      {"Grumlet Nobody", kCyclopes, "Grumlet Nobody"},
  };
  for (const Case& c : cases) {
    ContentWorld w;
    if (c.stored) settings::set_string("characterName", c.stored);
    ASSERT_TRUE(w.load());
    const char* label = c.stored ? c.stored : "(nothing stored)";
    EXPECT_EQ(shown_models(w), std::vector<std::string>{c.shown}) << label;
    EXPECT_EQ(driven_animator(w), animator_of(w, c.shown)) << label;
    EXPECT_EQ(settings::get_string("characterName"), c.stored_after) << label;
  }
}

TEST(Characters, BuyingPaysOnceWhenTheGoldCoversItAndChoosingAnOwnedOneIsFree) {
  struct Case {
    const char* what;
    const char* method;
    int gold, fiery_flag, cono_flag;
    // After the press:
    int gold_after;
    const char* chosen;  // the stored name and the only model shown
  };
  const Case cases[] = {
      {"exactly the Fiery price", "BuyOrSelectFiery", 1500, 0, 0, 0, kFiery},
      {"one short of the Fiery price", "BuyOrSelectFiery", 1499, 0, 0, 1499, kCyclopes},
      {"Fiery already owned", "BuyOrSelectFiery", 4000, 1, 0, 4000, kFiery},
      {"exactly the Cono price", "BuyOrSelectCono", 4000, 0, 0, 0, kCono},
      {"one short of the Cono price", "BuyOrSelectCono", 3999, 1, 0, 3999, kCyclopes},
      {"Cono owned with no gold", "BuyOrSelectCono", 0, 0, 1, 0, kCono},
      {"a Fiery flag that is neither 0 nor 1", "BuyOrSelectFiery", 9000, 2, 0, 9000, kCyclopes},
      {"back to the free character", "SelectCyclopes", 20, 1, 1, 20, kCyclopes},
  };
  for (const Case& c : cases) {
    ContentWorld w;
    settings::set_int("HighGoldScore", c.gold);
    if (c.fiery_flag) settings::set_int(kFiery, c.fiery_flag);
    if (c.cono_flag) settings::set_int(kCono, c.cono_flag);
    if (std::string(c.method) == "SelectCyclopes") settings::set_string("characterName", kCono);
    ASSERT_TRUE(w.load());
    w.step();
    const engine::SettingsMap before = engine::current_settings().values();

    ASSERT_TRUE(w.pc().call_method(c.method)) << c.method << " is bound for buttons";
    w.step();

    EXPECT_EQ(settings::get_int("HighGoldScore"), c.gold_after) << c.what;
    EXPECT_EQ(settings::get_string("characterName"), c.chosen) << c.what;
    EXPECT_EQ(shown_models(w), std::vector<std::string>{c.chosen}) << c.what;
    EXPECT_EQ(driven_animator(w), animator_of(w, c.chosen)) << c.what;
    const bool bought = c.gold_after != c.gold;
    if (bought) {
      EXPECT_EQ(settings::get_int(c.chosen), 1) << c.what;
    } else if (std::string(c.chosen) == kCyclopes && std::string(c.method) != "SelectCyclopes") {
      EXPECT_EQ(engine::current_settings().values(), before) << c.what << ": nothing at all is stored";
    }
  }
}

// The carousel's buy-or-select buttons: each shows while its character's
// display is the shown one, and its read-outs follow the store.
TEST(Characters, CarouselButtonsBuyChooseAndShowWhatTheGoldAllows) {
  ContentWorld w;
  settings::set_int("HighGoldScore", 2000);
  ASSERT_TRUE(w.load());
  w.step();
  const std::string carousel = "/Canvas/StartUI/Carousel/";
  auto card = [&](const char* name) -> CharacterCard& { return w.get<CharacterCard>(carousel + name); };
  auto shown = [&](const std::string& path) { return w.find(carousel + path).active_in_hierarchy(); };
  auto next = [&] {
    w.click(carousel + "RightArrow");
    w.step();
  };

  EXPECT_TRUE(card("Cyclopes").owned() && card("Cyclopes").chosen());
  EXPECT_TRUE(card("Fiery").affordable());
  EXPECT_FALSE(card("Cono").affordable());
  EXPECT_TRUE(shown("Cyclopes/Button/Chosen"));
  EXPECT_FALSE(shown("Fiery/Button")) << "one button at a time: the shown character's";
  const Color can_pay = card("Fiery").PriceText->color, cannot_pay = card("Cono").PriceText->color;
  EXPECT_NE(can_pay, cannot_pay);

  next();
  EXPECT_FALSE(shown("Cyclopes/Button"));
  EXPECT_TRUE(shown("Fiery/Button/Price"));
  EXPECT_FALSE(shown("Fiery/Button/Owned"));
  EXPECT_FALSE(shown("Fiery/Button/Chosen"));
  w.click(carousel + "Fiery/Button");
  w.step();
  EXPECT_EQ(settings::get_int("HighGoldScore"), 500);
  EXPECT_TRUE(card("Fiery").owned() && card("Fiery").chosen());
  EXPECT_FALSE(card("Cyclopes").chosen());
  EXPECT_TRUE(shown("Fiery/Button/Chosen"));
  EXPECT_TRUE(shown("Fiery/Button/Owned"));
  EXPECT_FALSE(shown("Fiery/Button/Price"));
  EXPECT_EQ(w.get<Text>("/Canvas/StartUI/Totals/HighScoreGold").text(), "500");

  next();
  EXPECT_TRUE(shown("Cono/Button/Price"));
  EXPECT_EQ(card("Cono").PriceText->color, cannot_pay) << "the price in red";
  w.click(carousel + "Cono/Button");  // 500 of 4000: nothing happens
  w.step();
  EXPECT_EQ(settings::get_int("HighGoldScore"), 500);
  EXPECT_TRUE(card("Fiery").chosen());
  EXPECT_FALSE(card("Cono").owned() || card("Cono").affordable());

  next();
  EXPECT_TRUE(shown("Cyclopes/Button"));
  w.click(carousel + "Cyclopes/Button");
  w.step();
  EXPECT_TRUE(card("Cyclopes").chosen());
  EXPECT_EQ(shown_models(w), std::vector<std::string>{kCyclopes});
  EXPECT_EQ(settings::get_int("HighGoldScore"), 500);
}

// The settings store on a folder, current while it lives. Make it after the
// world, whose fixture empties the current store.
struct StoreOnDisk {
  explicit StoreOnDisk(const std::string& folder) {
    store.open(folder, [](const std::string& line) { ADD_FAILURE() << line; });
    engine::set_current_settings(&store);
  }
  ~StoreOnDisk() { engine::set_current_settings(nullptr); }
  engine::SettingsStore store;
};

// A purchase writes three values in one call, so they reach the disk in the
// same file, and the next start of the program finds the character chosen.
TEST(Characters, APurchaseLandsInOneFileAndTheNextStartRemembersIt) {
  TempFolder dir;
  {
    ContentWorld w;
    StoreOnDisk disk(dir.path());
    w.add_system<engine::SettingsFlush>(disk.store);
    settings::set_int("HighGoldScore", 4100);
    ASSERT_TRUE(w.load());
    w.step();
    disk.store.flush();
    const int files_before = disk.store.files_written();

    w.click("/Canvas/StartUI/Carousel/Cono/Button");
    w.step();
    disk.store.flush();
    EXPECT_EQ(disk.store.files_written(), files_before + 1);
    engine::SettingsMap on_disk;
    EXPECT_TRUE(engine::parse_settings(dir.read("settings.json"), "settings.json", on_disk));
    EXPECT_EQ(on_disk["HighGoldScore"], engine::SettingValue(100));
    EXPECT_EQ(on_disk[kCono], engine::SettingValue(1));
    EXPECT_EQ(on_disk["characterName"], engine::SettingValue(std::string(kCono)));
  }

  // The next start of the program.
  ContentWorld w;
  StoreOnDisk disk(dir.path());
  ASSERT_TRUE(w.load());
  w.step();
  EXPECT_EQ(shown_models(w), std::vector<std::string>{kCono});
  EXPECT_EQ(settings::get_int("HighGoldScore"), 100);
  EXPECT_TRUE(w.get<CharacterCard>("/Canvas/StartUI/Carousel/Cono").chosen());
}

}  // namespace
