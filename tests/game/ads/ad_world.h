#pragma once
// The shipped Game scene on the real engine, headless, with the local ad
// network in frame clocking (a load answers 15 frames after it is asked for;
// an advert in front stays until complete() or close()), online by default.
//
//   AdWorld w;
//   ASSERT_TRUE(w.load());
//   w.step_until_loaded();   // the first requests, one second after start
//   w.die();                 // a deadly contact: the death screen's offer

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_system.h"
#include "engine/core/log_buffer.h"
#include "engine/services/reachability.h"
#include "game/ads/tz_google_admob.h"
#include "platform/time.h"
#include "support/content_world.h"

namespace ads_test {

// The network first: it outlives the world, whose ad service unsubscribes when it goes.
struct AdNetworkFirst {
  engine::AdNetwork net{engine::AdClocking::Frames};
};

class AdWorld : public AdNetworkFirst, public content_test::ContentWorld {
 public:
  AdWorld() : ads(add_system<engine::AdSystem>(net)) {
    net.set_online_source([] { return internet_reachability() != Reachability::NotReachable; });
    engine::force_reachability(true);
    engine::clear_log();
  }
  ~AdWorld() { engine::force_reachability(std::nullopt); }

  engine::AdSystem& ads;

  Tz_GoogleAdmob& admob() { return get<Tz_GoogleAdmob>("/GoogleAdmob"); }
  // Frames until the rewarded video has loaded (at most `frames`).
  bool step_until_loaded(int frames = 200) {
    for (int i = 0; i < frames && !net.video_loaded(); ++i) step();
    return net.video_loaded();
  }
  // A deadly contact now; the next frame runs the death routine.
  void die() {
    pc().on_collision_enter(Contact{nullptr, &find("/Floor"), "deathWall"});
    step();
  }
  void start_run() {
    click("/Canvas/StartUI/StartButton");
    step();
  }
  // The log lines since the last call.
  std::vector<std::string> log() { return engine::take_log_lines(); }
  bool logged(const std::string& line) {
    for (const auto& l : log())
      if (l == line) return true;
    return false;
  }
};

}  // namespace ads_test
