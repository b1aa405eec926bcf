// The death screen's continue offers on the shipped Game scene: by gold, by a
// rewarded advert, and the offer that runs out; the advert buttons' look.

#include <gtest/gtest.h>

#include <cmath>

#include "ad_world.h"
#include "engine/ui/layout.h"
#include "game/progression/score_controller.h"
#include "game/ui/gold_price_look.h"
#include "platform/settings.h"
#include "support/field_access.h"

using ads_test::AdWorld;

namespace {

class Continue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.load());
    w.step();  // start hooks: the level is built
    w.clear_level();
    ASSERT_TRUE(w.step_until_loaded());
    w.start_run();
    w.step(30);
  }
  // Frames until the continue or the respawn ends the death; the continue
  // countdown's texts on the way.
  std::vector<std::string> run_out_the_death(int frames = 600) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames && GameController::IsGameOver; ++i) {
      w.step();
      auto& t = w.get<Text>("/Canvas/CountDownText");
      if (t.game_object().active_in_hierarchy() && (shown.empty() || shown.back() != t.text()))
        shown.push_back(t.text());
    }
    return shown;
  }
  AdWorld w;
};

TEST_F(Continue, GoldPaysTheContinueOnlyWhenThereIsEnough) {
  struct Case {
    int gold;
    bool granted;
  };
  for (Case c : {Case{150, true}, Case{149, false}}) {
    SCOPED_TRACE(c.gold);
    settings::set_int("HighGoldScore", c.gold);
    w.die();
    const float death_z = PlayerController::_playerDeathPositionZ.z;
    w.click("/Canvas/DeathUI/ContinueGold");
    EXPECT_EQ(settings::get_int("HighGoldScore"), c.granted ? 0 : c.gold);
    EXPECT_EQ(PlayerController::GoldFlag, c.granted);
    w.step();
    // Paid: the death screen goes in the next frame. Not paid: the notice plays
    // and the offer counts on.
    EXPECT_EQ(w.shown("/Canvas/DeathUI"), !c.granted);
    if (!c.granted) {
      EXPECT_EQ(w.get<Animator>("/Canvas/DeathUI/NotEnougt").current_state(), "Show");
    }

    std::vector<std::string> countdown = run_out_the_death();
    ASSERT_FALSE(GameController::IsGameOver);
    if (c.granted) {
      EXPECT_EQ(countdown, (std::vector<std::string>{"2", "1"}));
      Vec3 p = w.player_pos();
      EXPECT_FLOAT_EQ(p.x, -0.5f);
      EXPECT_FLOAT_EQ(p.y, 0.45f);
      EXPECT_FLOAT_EQ(p.z, death_z + 15);
      EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, game_test::get<float>(w.pc(), "_playerSpeed"));
      EXPECT_FLOAT_EQ(w.player().transform().local_scale().x, w.pc().maxStretch);
      EXPECT_FALSE(w.pc().is_invoking("ReSpawn"));
      w.step();  // the screen flow restarts the run
      EXPECT_TRUE(w.pc().enabled());
      EXPECT_FALSE(w.get<Rigidbody>("/Player").is_kinematic());
    } else {
      EXPECT_TRUE(countdown.empty());
      EXPECT_EQ(w.text("/Canvas/DeathUI/TimeText"), "0");
      EXPECT_NEAR(w.player_pos().z, 0, 1e-3) << "back at the level start";
      EXPECT_EQ(settings::get_int("HighGoldScore"), c.gold);
      w.start_run();
      w.step(30);
    }
  }
}

// The gold continue says whether it can be paid before it is tapped, and a tap
// that cannot pay shakes it and shows the notice clear of every label of both
// continue buttons, on a 9:16 screen and on a taller phone.
TEST_F(Continue, TheGoldContinueLooksUnaffordableAndItsNoticeHidesNoLabel) {
  GoldPriceLook& look = w.get<GoldPriceLook>("/Canvas/DeathUI/ContinueGold");
  const Color yellow = w.get<Image>("/Canvas/DeathUI/ContinueGold").color;
  const Color price = w.get<Text>("/Canvas/DeathUI/ContinueGold/Price").color;
  for (int gold : {149, 0, 150}) {
    SCOPED_TRACE(gold);
    settings::set_int("HighGoldScore", gold);
    w.die();
    w.step();
    const bool poor = gold < 150;
    EXPECT_EQ(w.get<Image>("/Canvas/DeathUI/ContinueGold").color, poor ? look.disabledColor : yellow);
    EXPECT_EQ(w.get<Text>("/Canvas/DeathUI/ContinueGold/Price").color, poor ? look.poorPriceColor : price);
    if (!poor) break;  // the last case: paid, the death screen goes
    w.click("/Canvas/DeathUI/ContinueGold");
    w.step();
    EXPECT_EQ(w.get<Animator>("/Canvas/DeathUI/ContinueGold").current_state(), "Shake");
    EXPECT_EQ(w.get<Animator>("/Canvas/DeathUI/NotEnougt").current_state(), "Show");
    w.step(20);  // the notice has popped up to its full size
    for (auto [width, height] : {std::pair{540, 960}, std::pair{390, 844}}) {
      std::vector<engine::UiRect> labels;
      engine::UiRect notice{};
      for (const engine::UiElement& e : engine::layout_ui(width, height)) {
        const std::string path = e.object->path();
        if (path == "/Canvas/DeathUI/NotEnougt") notice = e.rect;
        if ((path.starts_with("/Canvas/DeathUI/ContinueGold/") ||
             path.starts_with("/Canvas/DeathUI/ContinueAds")) &&
            e.object->get_component<Text>())
          labels.push_back(e.rect);
      }
      ASSERT_GT(notice.width, 0);
      EXPECT_GE(labels.size(), 4u);
      for (const engine::UiRect& l : labels)
        EXPECT_TRUE(notice.top() <= l.y || notice.y >= l.top() || notice.right() <= l.x ||
                    notice.x >= l.right())
            << width << "x" << height << ": the notice " << notice.y << ".." << notice.top()
            << " covers a label at " << l.y << ".." << l.top();
    }
    run_out_the_death();
    w.start_run();
    w.step(30);
  }
}

TEST_F(Continue, ASecondTapOnTheGoldButtonDoesNotChargeAgain) {
  settings::set_int("HighGoldScore", 400);
  w.die();
  w.click("/Canvas/DeathUI/ContinueGold");
  w.click("/Canvas/DeathUI/ContinueGold");
  EXPECT_EQ(settings::get_int("HighGoldScore"), 250);
}

TEST_F(Continue, TheDeathScreenCountsDownFourToZero) {
  w.die();
  std::vector<std::string> seen{w.text("/Canvas/DeathUI/TimeText")};
  while (GameController::IsGameOver) {
    if (seen.back() != w.text("/Canvas/DeathUI/TimeText")) seen.push_back(w.text("/Canvas/DeathUI/TimeText"));
    w.step();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
}

TEST_F(Continue, AnAdvertContinuesOnlyWhenWatchedToTheEndAndHoldsTheOfferWhileInFront) {
  w.die();
  const float death_z = PlayerController::_playerDeathPositionZ.z;
  w.click("/Canvas/DeathUI/ContinueAds");
  EXPECT_TRUE(PlayerController::AdsFlag);
  ASSERT_TRUE(w.net.in_front());
  w.step();
  // The game is paused behind the advert: ten seconds of frames end no offer.
  const double t = w->clock().time;
  w.step(600);
  EXPECT_EQ(w->clock().time, t);
  EXPECT_TRUE(GameController::IsGameOver);
  EXPECT_TRUE(w.pc().is_invoking("ReSpawn"));

  ASSERT_EQ(w.net.complete(), "");
  w.step();
  EXPECT_TRUE(Tz_GoogleAdmob::AdsTrue);
  EXPECT_EQ(run_out_the_death(), (std::vector<std::string>{"2", "1"}));
  EXPECT_FLOAT_EQ(w.player_pos().z, death_z + 15);
  EXPECT_FALSE(PlayerController::AdsFlag);
  EXPECT_FALSE(Tz_GoogleAdmob::AdsTrue);
}

TEST_F(Continue, AVideoClosedEarlyLeavesTheWishForTheNextPayoutOfAnyVideo) {
  w.die();
  w.click("/Canvas/DeathUI/ContinueAds");
  ASSERT_EQ(w.net.close(), "");
  run_out_the_death();
  EXPECT_NEAR(w.player_pos().z, 0, 1e-3) << "the offer ran out: back at the level start";
  EXPECT_TRUE(PlayerController::AdsFlag);
  EXPECT_FALSE(Tz_GoogleAdmob::AdsTrue);

  // The free gold on the start screen: one payout grants the gold, the pop-up
  // and the continue wish left from the death.
  w.step();
  ASSERT_TRUE(w.step_until_loaded());
  settings::set_int("HighGoldScore", 7);
  w.click("/Canvas/StartUI/FreeGold");
  ASSERT_EQ(w.net.complete(), "");
  w.step();
  EXPECT_EQ(settings::get_int("HighGoldScore"), 57);
  EXPECT_TRUE(Tz_GoogleAdmob::AdsTrue);
  EXPECT_FALSE(Tz_GoogleAdmob::GiveFreeGold);
  EXPECT_TRUE(w.shown("/Canvas/FreeGoldPopUp/Panel"));

  // The pop-up stays across a run until its OK button; the next death goes
  // straight into the advert continue's countdown.
  w.start_run();
  w.step(20);
  EXPECT_TRUE(w.shown("/Canvas/FreeGoldPopUp/Panel"));
  w.click("/Canvas/FreeGoldPopUp/Panel/Card/OkButton");
  EXPECT_FALSE(w.shown("/Canvas/FreeGoldPopUp/Panel"));
  EXPECT_FALSE(Tz_GoogleAdmob::popUpFreeGold);
  w.die();
  w.step();
  EXPECT_FALSE(w.shown("/Canvas/DeathUI"));
  EXPECT_TRUE(w.shown("/Canvas/CountDownText"));
}

TEST_F(Continue, TheAdvertButtonsShowTheirOfflineLookWithoutANetwork) {
  const char* online[] = {"/Canvas/DeathUI/ContinueAds", "/Canvas/WinUI/Panel/x2Offer",
                          "/Canvas/StartUI/FreeGold"};
  const char* offline[] = {"/Canvas/DeathUI/ContinueAdsOffline", "/Canvas/WinUI/Panel/x2OfferOffline",
                           "/Canvas/StartUI/FreeGoldOffline"};
  for (bool reachable : {false, true}) {
    engine::force_reachability(reachable);
    w.step();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(w.find(online[i]).active_self(), reachable) << online[i];
      EXPECT_EQ(w.find(offline[i]).active_self(), !reachable) << offline[i];
    }
  }
}

}  // namespace
