// The free-gold button on the shipped Game scene when its advert is not there
// yet: the tap is answered at once (loading), and then by the advert itself,
// or by saying that there is none now.

#include <gtest/gtest.h>

#include "ad_world.h"
#include "game/ads/advert_wait.h"
#include "platform/settings.h"

using ads_test::AdWorld;

namespace {

class FreeGoldWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.load());
    w.step(10);  // the first requests come one second after start
    ASSERT_FALSE(w.net.video_loaded());
  }
  void tap() {
    w.click("/Canvas/StartUI/FreeGold");
    w.step();
  }
  bool loading() { return w.shown("/Canvas/StartUI/FreeGold/Loading"); }
  bool no_advert() { return w.shown("/Canvas/StartUI/FreeGold/NoAdvert"); }
  AdWorld w;
};

TEST_F(FreeGoldWait, ATapBeforeTheAdvertHasLoadedShowsLoadingAndThenTheAdvert) {
  tap();
  EXPECT_TRUE(loading());
  EXPECT_FALSE(w.net.in_front());
  for (int i = 0; i < 200 && !w.net.in_front(); ++i) w.step();
  ASSERT_TRUE(w.net.in_front()) << "shown as soon as it has loaded";
  EXPECT_FALSE(loading());
  ASSERT_EQ(w.net.complete(), "");
  w.step();
  EXPECT_EQ(settings::get_int("HighGoldScore"), Tz_GoogleAdmob::FreeGold);
  EXPECT_TRUE(w.shown("/Canvas/FreeGoldPopUp/Panel"));
}

TEST_F(FreeGoldWait, WithoutAnAdvertItSaysSoForAMomentAndNothingIsShownLater) {
  w.net.set_fill(engine::AdFill::Never);
  tap();
  EXPECT_TRUE(loading());
  for (int i = 0; i < 200 && loading(); ++i) w.step();
  EXPECT_TRUE(no_advert()) << "the failed load is answered";
  EXPECT_FALSE(w.net.in_front());
  const float notice = w.get<AdvertWait>("/Canvas/StartUI/FreeGold").noticeSeconds;
  w.step_seconds(notice + 0.1f);
  EXPECT_FALSE(no_advert());
  w.net.set_fill(engine::AdFill::Always);
  w.step(200);  // the service loads again on its own
  EXPECT_FALSE(w.net.in_front()) << "a load after the wait ended shows nothing by itself";
}

TEST_F(FreeGoldWait, StartingARunGivesUpTheWait) {
  tap();
  ASSERT_TRUE(loading());
  w.start_run();
  w.step(200);
  EXPECT_FALSE(w.net.in_front()) << "no advert over the run";
  EXPECT_FALSE(w.get<AdvertWait>("/Canvas/StartUI/FreeGold").waiting());
}

TEST_F(FreeGoldWait, ALoadedAdvertIsShownAtOnceWithoutLoading) {
  ASSERT_TRUE(w.step_until_loaded());
  tap();
  EXPECT_TRUE(w.net.in_front());
  EXPECT_FALSE(loading());
}

}  // namespace
