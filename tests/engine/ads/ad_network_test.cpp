// The local ad network: loads answered by its worker and delivered on the main
// thread at frame boundaries, the advert in front and its events, real-time
// delays and countdowns, and the world paused behind an advert.

#include "engine/ads/ad_network.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_overlay.h"
#include "engine/ads/ad_system.h"
#include "engine/input/input_system.h"
#include "platform/ads.h"
#include "platform/time.h"
#include "support/test_world.h"

using engine::AdClocking;
using engine::AdFill;
using engine::AdNetwork;
using Events = std::vector<std::string>;

namespace {

// Records every event of the rewarded video and of interstitials, and the
// thread each handler ran on.
struct Recorder {
  // Events as text in the order they arrived, emptied by take().
  Events events;
  // Grows alongside events, one entry for each, but take() leaves it alone. The two line up by
  // index only until the first take().
  std::vector<std::thread::id> threads;

  // Runs inside the handler, so the id it stores is that of the thread delivering the event, not
  // of the one that asked for the advert.
  void note(std::string e) {
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  // The handlers capture this Recorder's address, so it must neither move nor die while events can
  // still reach them. A reward is noted by its type alone; its amount is not checked here.
  ads::RewardedVideoHandlers video() {
    ads::RewardedVideoHandlers h;
    h.loaded = [this](auto&, auto&) { note("loaded"); };
    h.failed_to_load = [this](auto&, const ads::AdFailedToLoadEventArgs& a) { note("failed: " + a.message); };
    h.opening = [this](auto&, auto&) { note("opening"); };
    h.started = [this](auto&, auto&) { note("started"); };
    h.rewarded = [this](auto&, const ads::Reward& r) { note("rewarded " + r.type); };
    h.closed = [this](auto&, auto&) { note("closed"); };
    return h;
  }
  // The loaded event carries the sender's handle, so a test can tell which interstitial answered.
  ads::InterstitialHandlers interstitial() {
    ads::InterstitialHandlers h;
    h.loaded = [this](const ads::AdSender& s, auto&) { note("loaded " + std::to_string(s.handle)); };
    h.failed_to_load = [this](auto&, const ads::AdFailedToLoadEventArgs& a) { note("failed: " + a.message); };
    h.opening = [this](auto&, auto&) { note("opening"); };
    h.closed = [this](auto&, auto&) { note("closed"); };
    return h;
  }
  // Hands over what has been noted and leaves the list empty, so the next check sees only events
  // that came after this one.
  Events take() { return std::exchange(events, {}); }
};

const ads::AdRequest kRequest = ads::AdRequestBuilder().add_keyword("game").build();

class Network : public ::testing::Test {
 protected:
  // Both calls come before any load: a network that was not initialized fails its loads, and
  // events reach the recorder only through this subscription.
  void SetUp() override {
    net.initialize("app");
    net.subscribe_video(rec.video());
  }
  // Under frame clocking the number of calls decides when a load is answered. The 1/60 s passed
  // along matters only to real-time countdowns.
  void boundaries(int n) {
    for (int i = 0; i < n; ++i) net.frame_boundary(1.0f / 60);
  }
  AdNetwork net{AdClocking::Frames};
  Recorder rec;
};

// The answer must come at boundary kLoadFrames exactly: silence through the one before it, then a
// single event. The repeated request neither restarts the wait nor adds a second answer.
TEST_F(Network, ALoadIsAnsweredOnTheMainThreadAtTheBoundaryItIsDueAt) {
  net.load_video(kRequest, "unit");
  net.load_video(kRequest, "unit");  // one under way: nothing more
  boundaries(AdNetwork::kLoadFrames - 1);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FALSE(net.video_loaded());
  boundaries(1);
  EXPECT_EQ(rec.take(), (Events{"loaded"}));
  EXPECT_TRUE(net.video_loaded());
  // take() emptied the events but not this list, so its size still proves that one handler call
  // was made for two requests.
  ASSERT_EQ(rec.threads.size(), 1u);
  EXPECT_EQ(rec.threads[0], std::this_thread::get_id());
  EXPECT_NE(net.worker_thread_id(), std::this_thread::get_id()) << "the worker served it";
}

TEST_F(Network, LoadsFailWithTheNetworksMessage) {
  // Each row spoils one condition of a load that would otherwise succeed, so the message can only
  // come from that condition.
  struct Case {
    bool initialized, online;
    AdFill fill;
    std::string unit, message;
  };
  const Case cases[] = {
      {false, true, AdFill::Always, "unit", "Not initialized"},
      {true, true, AdFill::Always, "", "Invalid request"},
      {true, false, AdFill::Always, "unit", "Network Error"},
      {true, true, AdFill::Never, "unit", "No fill"},
  };
  for (const Case& c : cases) {
    // A network of its own for each row, because the fixture's is already initialized and would
    // hide the first case.
    AdNetwork n(AdClocking::Frames);
    Recorder r;
    if (c.initialized) n.initialize("app");
    // The lambda refers to the loop's row. That holds because this network is gone before the loop
    // moves on to the next one.
    n.set_online_source([&] { return c.online; });
    n.set_fill(c.fill);
    n.subscribe_video(r.video());
    n.load_video(kRequest, c.unit);
    // A time step of zero still brings the answer, which shows that frame clocking counts
    // boundaries rather than seconds.
    for (int i = 0; i < AdNetwork::kLoadFrames; ++i) n.frame_boundary(0);
    EXPECT_EQ(r.take(), (Events{"failed: " + c.message}));
    EXPECT_FALSE(n.video_loaded());
  }
}

TEST_F(Network, AWatchedVideoPaysThenClosesAndAClosedOneOnlyCloses) {
  struct Case {
    bool complete;
    Events events;
  };
  for (Case c : {Case{true, {"opening", "started", "rewarded coins", "closed"}},
                 Case{false, {"opening", "started", "closed"}}}) {
    // Showing uses a video up, so the second case has to load another.
    net.load_video(kRequest, "unit");
    boundaries(AdNetwork::kLoadFrames);
    rec.take();
    net.show_video();
    ASSERT_TRUE(net.in_front());
    EXPECT_FALSE(net.video_loaded()) << "a shown video is used up";
    // The first of these boundaries delivers the queued opening and started events; the rest show
    // that no countdown ends the advert.
    boundaries(100);
    EXPECT_TRUE(net.in_front()) << "frame clocking: only complete or close ends it";
    // Both calls return a message when they are refused, as the two checks after the loop show.
    EXPECT_EQ(c.complete ? net.complete() : net.close(), "");
    EXPECT_FALSE(net.in_front());
    // The advert leaves the front at once, but its last events wait in the queue for this
    // boundary.
    boundaries(1);
    EXPECT_EQ(rec.take(), c.events);
  }
  EXPECT_EQ(net.close(), "no advert is in front");
  EXPECT_EQ(net.complete(), "no advert is in front");
}

TEST_F(Network, ADestroyedInterstitialHearsNothingMore) {
  int a = net.create_interstitial("unit-i");
  net.subscribe_interstitial(a, rec.interstitial());
  net.load_interstitial(a, kRequest);
  boundaries(AdNetwork::kLoadFrames);
  EXPECT_EQ(rec.take(), (Events{"loaded " + std::to_string(a)}));
  net.show_interstitial(a);
  ASSERT_TRUE(net.in_front());
  EXPECT_EQ(net.in_front()->kind, ads::AdKind::Interstitial);
  net.destroy_interstitial(a);  // its queued opening goes with it
  boundaries(1);
  EXPECT_TRUE(rec.take().empty());
  EXPECT_FALSE(net.interstitial_loaded(a));
  net.load_interstitial(a, kRequest);  // a destroyed handle: nothing
  // Nothing in flight means the load was dropped, not merely still waiting for its answer.
  EXPECT_EQ(net.loads_in_flight(), 0);
}

TEST(NetworkRealTime, LoadsTakeAFewHundredMillisecondsAndAVideoPaysWhenItsCountdownEnds) {
  AdNetwork net(AdClocking::RealTime, 7);
  Recorder rec;
  net.initialize("app");
  net.subscribe_video(rec.video());
  const auto asked = std::chrono::steady_clock::now();
  net.load_video(kRequest, "unit");
  // Delivers whatever is due right away, which must be nothing even though the request was already
  // made.
  net.frame_boundary(0);
  EXPECT_TRUE(rec.events.empty()) << "never answered within the frame that asked";
  // Frame boundaries, as a window's loop would run them, until the answer comes.
  while (!net.video_loaded() && std::chrono::steady_clock::now() - asked < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    net.frame_boundary(0.005f);
  }
  ASSERT_TRUE(net.video_loaded());
  // Only the lower limit is tight. The 30 seconds above merely keep a load that is never answered
  // from hanging the test.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(250));
  rec.take();

  net.show_video();
  // The countdown follows the time passed in, not the wall clock: four steps of one second leave 1
  // of the 5 seconds, though hardly any real time went by.
  for (int i = 0; i < 4; ++i) net.frame_boundary(1.0f);
  EXPECT_EQ(rec.take(), (Events{"opening", "started"}));
  EXPECT_FLOAT_EQ(net.in_front()->seconds_left, 1);
  // The fifth second pays the reward, yet the advert stays in front and no closed event comes
  // until it is ended.
  net.frame_boundary(1.0f);
  EXPECT_EQ(rec.take(), (Events{"rewarded coins"}));
  EXPECT_TRUE(net.in_front()->reward_earned);
  ASSERT_EQ(net.complete(), "");  // already paid: closes only
  net.frame_boundary(0);
  EXPECT_EQ(rec.take(), (Events{"closed"}));
}

// Its count of updates shows whether the world ran or stood still.
class Counter : public Component {
  GR_COMPONENT(Counter)
 public:
  void update() override { ++updates; }
  int updates = 0;
};

TEST(AdSystem, TheGameIsPausedBehindTheAdvertAndTheCloseControlEndsIt) {
  AdNetwork net(AdClocking::Frames);
  TestWorld w;
  auto& input = w.add_system<engine::InputSystem>();
  // The ads:: calls below end up in this same network, which is why net can be asked about an
  // advert shown through them.
  w.add_system<engine::AdSystem>(net);
  auto* counter = w.add<Counter>(w.object("Counter"));
  ads::initialize("app");
  Recorder rec;
  ads::rewarded_video::subscribe(rec.video());
  ads::rewarded_video::load(kRequest, "unit");
  w.step(AdNetwork::kLoadFrames);
  ASSERT_TRUE(ads::rewarded_video::is_loaded());
  ads::rewarded_video::show();

  // Taken after show() but before the next step, so the comparison also covers the first frame
  // behind the advert.
  const int frames = game_time::frame_count(), updates = counter->updates;
  w.step(30);
  EXPECT_TRUE(w->suspended());
  EXPECT_EQ(game_time::frame_count(), frames);
  EXPECT_EQ(counter->updates, updates);

  // A tap off the close control does nothing; one on it closes the advert. The
  // frame of that tap is still paused.
  engine::AdOverlayLayout layout = engine::layout_ad_overlay(*net.in_front(), 540, 960);
  input.inject_touch(TouchPhase::Began, 270, 480);
  input.inject_touch(TouchPhase::Ended, 270, 480);
  w.step(2);
  ASSERT_TRUE(net.in_front());
  // The middle of the control, worked out from the layout for the same 540 by 960 screen that the
  // taps use.
  const Vec2 close{layout.close_x + layout.close_w / 2, layout.close_y + layout.close_h / 2};
  input.inject_touch(TouchPhase::Began, close.x, close.y);
  input.inject_touch(TouchPhase::Ended, close.x, close.y);
  w.step(2);
  EXPECT_FALSE(net.in_front());
  EXPECT_EQ(counter->updates, updates);
  // The first step after the paused ones runs exactly one update: the frames missed behind the
  // advert are not made up.
  w.step();
  EXPECT_FALSE(w->suspended());
  EXPECT_EQ(counter->updates, updates + 1);
  EXPECT_EQ(rec.events.back(), "closed");
}

}  // namespace
