// The ad service on the shipped Game scene: the first requests, the log lines
// of every event, the reward grants, failed loads, advert buttons, delayed
// shows, the one surviving service object, and loads answered while paused.

#include <gtest/gtest.h>

#include <ostream>

#include "ad_world.h"
#include "game/ads/button_admob.h"
#include "game/ads/on_enabled_and_disabled_admob.h"
#include "game/ads/tz_request_ads.h"
#include "game/progression/game_controller.h"
#include "game/progression/score_controller.h"
#include "platform/settings.h"

using ads_test::AdWorld;
using Lines = std::vector<std::string>;

namespace {

// Each test gets a new world but loads the scene itself, since one of them begins in another
// scene. Time moves only through the step calls, so the tests count frames, and w.log() empties
// the log as it reads it: a bare call drops what came before, and the next comparison covers only
// the lines logged after it.
class AdService : public ::testing::Test {
 protected:
  AdWorld w;
};

struct Schedule {
  bool video, interstitial;
  Lines logged;
};

// GoogleTest finds this overload by argument type and uses it to name the parameter in a failure
// message.
void PrintTo(const Schedule& c, std::ostream* os) {
  *os << (c.video ? "video" : "no video") << ", " << (c.interstitial ? "interstitial" : "no interstitial");
}
class Scheduler : public ::testing::TestWithParam<Schedule> {
 protected:
  AdWorld w;
};

TEST_P(Scheduler, RequestsAVideoThenAnInterstitialOneSecondAfterStart) {
  const Schedule& c = GetParam();
  ASSERT_TRUE(w.load());
  auto& scheduler = w.get<Tz_RequestADS>("/GoogleAdmob");
  // The flags can still be changed after the load because the requests go out only at the
  // one-second mark, and no frame has run yet.
  scheduler.RewardBasedVideo = c.video;
  scheduler.Interstitial = c.interstitial;
  while (w->clock().time < 0.99) w.step();
  EXPECT_EQ(w.net.loads_in_flight(), 0);
  w.step(2);
  // A bool converts to 0 or 1, so both flags set means two loads in flight and none set means
  // zero.
  EXPECT_EQ(w.net.loads_in_flight(), int(c.video) + int(c.interstitial));
  w.step(engine::AdNetwork::kLoadFrames);
  EXPECT_EQ(w.log(), c.logged);
  EXPECT_EQ(w.net.video_loaded(), c.video);
}

INSTANTIATE_TEST_SUITE_P(Flags, Scheduler,
                         ::testing::Values(Schedule{true,
                                                    true,
                                                    {"RewardBasedVideoLoaded event received",
                                                     "InterstitialLoaded event received"}},
                                           Schedule{false, false, {}}),
                         [](const auto& test) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique, so the wording of PrintTo with its
                           // spaces and comma cannot be reused.
                           return std::string(test.param.video ? "Video" : "NoVideo") +
                                  (test.param.interstitial ? "Interstitial" : "NoInterstitial");
                         });

TEST_F(AdService, AWatchedVideoLogsEveryEventInOrderAndLoadsTheNextOne) {
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(w.step_until_loaded());
  w.log();
  w.admob().ShowRewardBasedVideo();
  w.step();
  // complete() returns an empty string when it worked and the reason as text when it did not, as
  // the last line of this test shows.
  ASSERT_EQ(w.net.complete(), "");
  w.step();
  EXPECT_EQ(w.log(), (Lines{"RewardBasedVideoOpened event received", "RewardBasedVideoStarted event received",
                            "RewardBasedVideoRewarded event received for 10 coins",
                            "odulu aldik Miktar -> [ 10 ]", "RewardBasedVideoClosed event received"}));
  ASSERT_TRUE(w.step_until_loaded()) << "the payout and the close ask for the next video";
  EXPECT_EQ(w.log(), (Lines{"RewardBasedVideoLoaded event received"}));
  // The next video is loaded here but not shown, and only a shown advert can be completed.
  EXPECT_EQ(w.net.complete(), "no advert is in front");
}

struct Failure {
  bool online;
  const char* message;
};

void PrintTo(const Failure& c, std::ostream* os) {
  *os << (c.online ? "online" : "offline") << ": \"" << c.message << '"';
}
class FailedLoad : public ::testing::TestWithParam<Failure> {
 protected:
  AdWorld w;
};

TEST_P(FailedLoad, WithdrawsTheFreeGoldAndDoubleGoldWishesButNotTheContinue) {
  const Failure& c = GetParam();
  {
    engine::force_reachability(c.online);
    // The offline case keeps the fill on, so its failure can come only from the missing
    // connection; the online case fails only because there is no fill.
    w.net.set_fill(c.online ? engine::AdFill::Never : engine::AdFill::Always);
    ASSERT_TRUE(w.load());
    // About 60 frames reach the first request, kLoadFrames bring its answer and two are spare.
    // That first failure is then dropped from the log, so the wishes below meet a later one.
    w.step(60 + engine::AdNetwork::kLoadFrames + 2);
    w.log();
    settings::set_int("HighGoldScore", 10);
    w.click("/Canvas/StartUI/FreeGold");  // no video ready: a new load, the wish stays
    // With the tap's free gold this makes three standing wishes before the load is answered, so
    // one failure shows which of them it withdraws.
    PlayerController::x2Flag = PlayerController::AdsFlag = true;
    EXPECT_EQ(w.log(), (Lines{"Reward based video ad is not ready yet"}));
    EXPECT_TRUE(Tz_GoogleAdmob::GiveFreeGold);
    w.step(engine::AdNetwork::kLoadFrames);
    EXPECT_EQ(w.log(),
              (Lines{std::string("RewardBasedVideoFailedToLoad event received with message: ") + c.message}));
    EXPECT_FALSE(Tz_GoogleAdmob::GiveFreeGold);
    EXPECT_FALSE(PlayerController::x2Flag);
    EXPECT_TRUE(PlayerController::AdsFlag);

    // A video loaded later pays the continue wish only.
    engine::force_reachability(true);
    w.net.set_fill(engine::AdFill::Always);
    w.admob().RequestRewardBasedVideo();
    ASSERT_TRUE(w.step_until_loaded());
    w.admob().ShowRewardBasedVideo();
    ASSERT_EQ(w.net.complete(), "");
    w.step();
    // The balance is still 10: neither the free gold nor a doubling was paid, although a video was
    // watched to its end.
    EXPECT_EQ(settings::get_int("HighGoldScore"), 10);
    EXPECT_FALSE(Tz_GoogleAdmob::popUpFreeGold);
    EXPECT_TRUE(Tz_GoogleAdmob::AdsTrue);
  }
}

INSTANTIATE_TEST_SUITE_P(Reasons, FailedLoad,
                         ::testing::Values(Failure{false, "Network Error"}, Failure{true, "No fill"}),
                         [](const auto& test) {
                           return std::string(test.param.online ? "NoFill" : "Offline");
                         });

TEST_F(AdService, DoubleGoldOfALevelWithoutGoldShowsZeroAndReTimesTheAdvance) {
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  ASSERT_TRUE(w.step_until_loaded());
  w.start_run();
  const float end_z = w.find("/EndWall").transform().position().z;
  // Starting 20 units short of the end wall lets the run finish well within the 600 frames of the
  // loop below.
  w.player().transform().set_position({-0.5f, 0.5f, end_z - 20});
  for (int i = 0; i < 600 && !w.find("/Canvas/WinUI").active_self(); ++i) w.step();
  ASSERT_TRUE(w.find("/Canvas/WinUI").active_self());
  ASSERT_EQ(ScoreController::LevelGold, 0);
  settings::set_int("HighGoldScore", 30);
  w.step(30);
  w.click("/Canvas/WinUI/Panel/x2Offer");
  EXPECT_TRUE(PlayerController::x2Flag);
  ASSERT_EQ(w.net.complete(), "");
  w.step();
  const double paid = w->clock().time;
  EXPECT_FALSE(PlayerController::x2Flag);
  // Doubling adds the level's gold once more, here 0, so the 30 stays while the rest of the payout
  // still takes place.
  EXPECT_EQ(settings::get_int("HighGoldScore"), 30);
  EXPECT_EQ(w.text("/Canvas/WinUI/Panel/WinGold"), "0");
  EXPECT_EQ(w.get<Animator>("/Canvas/WinUI/Panel/RewardAnim").current_state(), "Collect");
  EXPECT_FALSE(Tz_GoogleAdmob::cancelWinInvoke) << "taken by the level advance in the same frame";
  EXPECT_TRUE(w.get<GameController>("/EndWall").is_invoking("NextLevel"));

  bool interstitial = false;
  // The limit is in game time, which stands still behind a video in front. An advert is therefore
  // noted and closed at once, or the loop might never reach its limit.
  while (w.find("/Canvas/WinUI").active_self() && w->clock().time < paid + 10) {
    if (w.net.in_front()) {
      interstitial = w.net.in_front()->kind == ads::AdKind::Interstitial;
      ASSERT_EQ(w.net.close(), "");
    }
    w.step();
  }
  EXPECT_FALSE(interstitial) << "the first finished level shows no interstitial";
  EXPECT_NEAR(w->clock().time, paid + 4, 0.05) << "the advance comes NextLevelTime - 1 after the payout";
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 2);
}

// A payout near the top of the balance stops at the largest 32-bit integer
// instead of turning the balance into a debt.
struct TopPayout {
  const char* name;
  int stored;
  // Both wishes may stand at the same time, and one payout then grants both.
  bool free_gold, x2;
  int level_gold;
  int expected;
};
void PrintTo(const TopPayout& c, std::ostream* os) { *os << c.name; }
class PayoutAtTheTop : public ::testing::TestWithParam<TopPayout> {
 protected:
  AdWorld w;
};

TEST_P(PayoutAtTheTop, StopsAtTheLargestBalance) {
  const TopPayout& c = GetParam();
  ASSERT_TRUE(w.load());
  w.step();
  settings::set_int("HighGoldScore", c.stored);
  Tz_GoogleAdmob::GiveFreeGold = c.free_gold;
  PlayerController::x2Flag = c.x2;
  ScoreController::LevelGold = c.level_gold;
  // The handler is called directly, with no video shown. The reward's own amount of 1 does not
  // enter the expected balances; the standing wishes decide what is paid.
  w.admob().RewardBasedVideoRewarded(ads::AdSender{}, ads::Reward{"coins", 1});
  EXPECT_EQ(settings::get_int("HighGoldScore"), c.expected);
}

// Free gold is worth 50. "Both" would give 2147483000 + 50 + 1000 = 2147484050, which is 403 over
// the largest int, so it stops there. "BelowTheTop" gives 2147483000 + 50 + 97 = 2147483147, which
// fits and must be paid in full.
INSTANTIATE_TEST_SUITE_P(Grants, PayoutAtTheTop,
                         ::testing::Values(TopPayout{"FreeGold", 2147483640, true, false, 0, 2147483647},
                                           TopPayout{"DoubleGold", 2147483647, false, true, 38, 2147483647},
                                           TopPayout{"Both", 2147483000, true, true, 1000, 2147483647},
                                           TopPayout{"BelowTheTop", 2147483000, true, true, 97, 2147483147}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdService, AdvertButtonsShowOnlyRewardedVideos) {
  ASSERT_TRUE(w.load());
  ASSERT_TRUE(w.step_until_loaded());
  w.log();
  GameObject* o = w.object("InterstitialButton");
  w.add<Button>(o);
  w.add<ButtonADMOB>(o)->buttonType = ButtonAdmobType::Interstitial;
  w.get<Button>("InterstitialButton").click();
  EXPECT_FALSE(w.net.in_front());
  // Only the type changes on the same button, so the different outcome of the second click comes
  // from the type alone.
  w.get<ButtonADMOB>("InterstitialButton").buttonType = ButtonAdmobType::RewardBasedVideo;
  w.get<Button>("InterstitialButton").click();
  ASSERT_TRUE(w.net.in_front());
  EXPECT_EQ(w.net.in_front()->kind, ads::AdKind::RewardBasedVideo);
}

TEST_F(AdService, ADelayedShowStartsAgainAtEveryShowingAndStopsWhenHidden) {
  ASSERT_TRUE(w.load());
  w.step(60 + engine::AdNetwork::kLoadFrames + 2);
  // Without a loaded interstitial the delayed show would have nothing to put in front, and the
  // timing below would measure the load instead.
  ASSERT_TRUE(w.admob().interstitial && ads::interstitial::is_loaded(w.admob().interstitial));
  GameObject* o = w.object("Delayed");
  // The object is hidden before the component is added, so the delay and the type are set before
  // the first showing starts the count.
  o->set_active(false);
  auto* delayed = w.add<OnEnabledAndDisabledADMOB>(o);
  delayed->delaySecond = 2;
  delayed->ShowType = ButtonAdmobType::Interstitial;
  o->set_active(true);
  w.step_seconds(1);
  // Hidden after one of the two seconds. If the old count went on, the advert would come one
  // second after the second showing instead of two.
  o->set_active(false);
  o->set_active(true);
  const double shown = w->clock().time;
  while (!w.net.in_front() && w->clock().time < shown + 5) w.step();
  ASSERT_TRUE(w.net.in_front());
  // The tolerance is one and a half frames at 60 frames a second, as the show can only happen on a
  // frame.
  EXPECT_NEAR(w->clock().time, shown + 2, 1.5 / 60);
  ASSERT_EQ(w.net.close(), "");
  w.step(300);
  EXPECT_FALSE(w.net.in_front()) << "one show per showing";
}

// Every third showing of the win screen carries the interstitial, once the
// levels finished in both modes together (the one just finished included) are
// six or more: a newcomer meets the first after the sixth level, not the third.
TEST_F(AdService, TheWinScreenShowsTheInterstitialOnEveryThirdShowingFromTheSixthLevel) {
  struct Case {
    int hard, easy;  // the level counters at the first showing
    std::vector<bool> shown;
  };
  // The levels finished at a showing are hard + easy - 1, with the easy counter raised by one per
  // showing. For {3, 2} the third showing has 3 + 4 - 1 = 6 and carries the advert; for {1, 1} the
  // third has only 1 + 3 - 1 = 3, so the sixth is the first to do so.
  const Case cases[] = {
      {1, 1, {false, false, false, false, false, true}},  // a fresh install
      {3, 2, {false, false, true, false, false, true}},   // the sixth level, over both modes
      {10, 1, {false, false, true, false, false, true}},  // a returning player
  };
  ASSERT_TRUE(w.load());
  w.step(60 + engine::AdNetwork::kLoadFrames + 2);
  ASSERT_TRUE(w.admob().interstitial && ads::interstitial::is_loaded(w.admob().interstitial));
  GameObject* win = &w.find("/Canvas/WinUI");
  for (const Case& c : cases) {
    GameController::GlobalCurLevel = c.hard;
    std::vector<bool> shown;
    // Six showings are two full rounds of three, so a count that runs on into the next case, in
    // the same world, is again at the start of a round.
    for (int showing = 1; showing <= 6; ++showing) {
      GameController::GlobalCurLevelEasy = c.easy + showing - 1;  // each showing finished one more level
      win->set_active(true);
      w.step();
      w.step_seconds(4);
      shown.push_back(w.net.in_front().has_value());
      if (w.net.in_front()) {
        ASSERT_EQ(w.net.close(), "");
        // The interstitial is used up by its show, so the frames for a new load pass here, before
        // the next third showing needs it.
        w.step(engine::AdNetwork::kLoadFrames + 2);  // the next one loads again
      }
      win->set_active(false);
      w.step();
    }
    EXPECT_EQ(shown, c.shown) << c.hard << " " << c.easy;
  }
}

TEST_F(AdService, TheFirstServiceObjectLivesOnAcrossTheSceneLoadAndTheNewOneGoes) {
  ASSERT_TRUE(w.load("Loading"));
  // 70 frames lie between the request at about 60 and its answer 15 frames later, so the scene
  // changes while the loads are in flight.
  w.step(70);
  ObjectRef first = scene::find("GoogleAdmob");
  ASSERT_TRUE(first);
  ASSERT_TRUE(w.load("Game"));
  w.step();
  EXPECT_TRUE(first);
  EXPECT_EQ(scene::find("GoogleAdmob"), first.get());
  int services = 0;
  // Wrapping the name in std::string compares the text, and each match adds 1 to the count.
  w->for_each_component([&](Component& c) { services += c.type_name() == std::string("Tz_GoogleAdmob"); });
  EXPECT_EQ(services, 1);
  w.step(engine::AdNetwork::kLoadFrames);
  // Only about 16 frames have been stepped since the Game scene loaded, too few for a new service
  // to wait its second and get an answer, so this video comes from the request made before the
  // change.
  EXPECT_TRUE(w.net.video_loaded()) << "the first requests were made once, by the surviving service";
}

TEST_F(AdService, ALoadAnsweredWhileTheGameIsPausedIsHandledAtOnce) {
  ASSERT_TRUE(w.load());
  w.step();
  w.start_run();
  while (w.net.loads_in_flight() == 0) w.step();
  // The pause comes as soon as a load is in flight, so its answer must arrive while the time scale
  // is 0.
  w.click("/Canvas/GameUI/PauseButton");
  ASSERT_EQ(game_time::time_scale(), 0);
  // The network counts frames rather than game time, so the load is still answered during the
  // pause.
  w.step(engine::AdNetwork::kLoadFrames);
  EXPECT_TRUE(w.net.video_loaded());
  EXPECT_EQ(w.log(), (Lines{"RewardBasedVideoLoaded event received", "InterstitialLoaded event received"}));
}

}  // namespace
