#pragma once
// The local ad network behind platform/ads.h: a small advertising SDK of our
// own that behaves like a real one, serving our own house adverts.
//
// Loads. A load is decided on the main thread when it is asked for (is the
// device online, does the fill setting fill it) and carried out by the
// network's worker thread, which picks the advert's creative and answers after
// a delay. Real-time clocking (windowed runs): the delay is a random 250 to 650
// milliseconds of the frames' real time, as the loop hands it to the boundaries
// (so a recording of the session, which has those times, replays the answers
// at the same frames). Frame clocking (headless runs): the answer is due at the
// boundary kLoadFrames frames later. Either way the boundary waits for the
// worker if it is late, so the same times give the same frames. A load fails with the
// network's message: "Network Error" when offline, "No fill" when the fill
// setting is never, "Not initialized" before initialize, "Invalid request"
// for an empty ad-unit id.
//
// Events. Every event (load answers, and opening, started, rewarded, closed of a
// shown advert) is queued and delivered by frame_boundary(), on the main
// thread, in the order raised; handlers never run on the worker.
//
// Shown adverts. show() puts the advert in front at once. Real-time clocking
// counts its seconds down by the real frame time (rewarded videos pay out when
// the countdown ends; the advert then stays until closed); frame clocking never
// counts, and only complete() or close() end it. complete() is a view watched
// to the end: rewarded (videos), then closed.
//
// One network is current per process (the latest constructed); platform/ads.h
// calls reach it. Main thread, except where said.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/random_source.h"
#include "platform/ads.h"

namespace engine {

enum class AdFill { Always, Never };
enum class AdClocking { RealTime, Frames };

// What a house advert shows (chosen by the worker when the load is served).
struct AdCreative {
  std::string headline;  // "GRUMLET RUN"
  std::string tagline;   // "Dodge the walls. Grab the stars."
  std::string hero;      // the model of the character that stars in it
  float hue = 0;         // 0..1, the advert's colour scheme
};

// The advert in front of the game.
struct AdInFront {
  ads::AdKind kind = ads::AdKind::RewardBasedVideo;
  int handle = 0;
  AdCreative creative;
  float duration = 0;      // seconds of the countdown
  float seconds_left = 0;  // of the countdown
  float shown_for = 0;     // real seconds since it came up (animation)
  bool reward_earned = false;
};

class AdNetwork {
 public:
  static constexpr int kLoadFrames = 15;            // frame clocking: a load's answer
  static constexpr float kVideoSeconds = 5;         // countdown of a rewarded video
  static constexpr float kInterstitialSeconds = 3;  // countdown of an interstitial
  static constexpr const char* kRewardType = "coins";
  static constexpr double kRewardAmount = 10;
  static constexpr int kMinDelayMs = 250, kMaxDelayMs = 650;  // real-time clocking

  explicit AdNetwork(AdClocking clocking, uint64_t seed = 1);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  static AdNetwork* current();

  // Settings of the network itself.
  void set_fill(AdFill fill) { fill_ = fill; }
  // Before the first load: how it keeps time, and the seed of its choices.
  void set_clocking(AdClocking clocking) { clocking_ = clocking; }
  void reseed(uint64_t seed);
  AdFill fill() const { return fill_; }
  // Asked on the main thread when a load starts; default: always online.
  void set_online_source(std::function<bool()> online) { online_ = std::move(online); }
  AdClocking clocking() const { return clocking_; }

  // ---- The SDK (platform/ads.h) ----
  void set_pause_app_while_in_front(bool pause) { pause_option_ = pause; }
  void initialize(std::string_view app_id);
  ads::Subscription subscribe_video(ads::RewardedVideoHandlers handlers);
  void unsubscribe(ads::Subscription s);
  void load_video(const ads::AdRequest& request, std::string_view ad_unit_id);
  bool video_loaded() const { return video_.state == State::Loaded; }
  void show_video();
  int create_interstitial(std::string_view ad_unit_id);
  ads::Subscription subscribe_interstitial(int handle, ads::InterstitialHandlers handlers);
  void load_interstitial(int handle, const ads::AdRequest& request);
  bool interstitial_loaded(int handle) const;
  void show_interstitial(int handle);
  void destroy_interstitial(int handle);

  // ---- The frame boundary (phase 1 of every frame) ----
  // Counts the frame, takes the worker's answers that are due, counts down the
  // advert in front by `real_dt` (real-time clocking) and delivers every queued
  // event, including those raised by the handlers it calls.
  void frame_boundary(float real_dt);

  // ---- The advert in front ----
  const std::optional<AdInFront>& in_front() const { return in_front_; }
  // "" or why not ("no advert is in front").
  std::string complete();
  std::string close();

  // What a dump shows: initialisation, fill, the rewarded video's and each
  // interstitial's state, and the advert in front.
  nlohmann::ordered_json state() const;
  // Loads asked for and answers not yet delivered.
  int loads_in_flight() const;
  // The worker's thread id (a default id before the first load), for tests
  // that check where the work happened.
  std::thread::id worker_thread_id() const;

 private:
  enum class State { None, Loading, Loaded };
  struct Slot {
    State state = State::None;
    std::string unit;
    AdCreative creative;
    int job = 0;  // the load under way
  };
  struct Interstitial {
    Slot slot;
    std::map<ads::Subscription, ads::InterstitialHandlers> handlers;
  };
  struct Job {
    int id = 0;
    ads::AdSender target;
    bool fills = true;
    std::string message;      // when it does not fill
    long long due_frame = 0;  // frame clocking
    double due_seconds = 0;   // real-time clocking: of real_seconds_
  };
  struct Answer {
    int job = 0;
    ads::AdSender target;
    bool filled = false;
    std::string message;
    AdCreative creative;
    long long due_frame = 0;
    double due_seconds = 0;
  };
  enum class EventKind { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed };
  struct Event {
    EventKind kind;
    ads::AdSender sender;
    std::string message;
    ads::Reward reward;
  };

  void start_load(ads::AdSender target, Slot& slot, const ads::AdRequest& request);
  void take_answers();
  void deliver(const Event& e);
  void end_in_front(bool completed);
  void worker_main();
  // The worker's serving of one load: the advert's creative, from `random`.
  Answer serve(const Job& job, RandomSource& random, size_t& served) const;
  // Pages have no threads: the loads whose delay is over are served on the
  // main thread, at the frame boundary (web build only).
  void serve_due_jobs();
  Slot* slot_of(const ads::AdSender& s);

  AdClocking clocking_;
  AdFill fill_ = AdFill::Always;
  std::function<bool()> online_;
  bool pause_option_ = false;
  bool initialized_ = false;
  std::string app_id_;
  long long frame_ = 0;
  double real_seconds_ = 0;  // the frames' real time so far
  int next_job_ = 0;
  int next_handle_ = 0;
  ads::Subscription next_subscription_ = 0;

  Slot video_;
  std::map<ads::Subscription, ads::RewardedVideoHandlers> video_handlers_;
  std::map<int, Interstitial> interstitials_;
  std::optional<AdInFront> in_front_;
  std::deque<Event> events_;

  // Shared with the worker.
  mutable std::mutex mutex_;
  std::condition_variable wake_worker_, answered_;
  std::deque<Job> jobs_;
  std::vector<Answer> answers_;
  struct Flight {
    int job = 0;
    long long due_frame = 0;
    double due_seconds = 0;
  };
  bool due(long long frame, double seconds) const {
    return clocking_ == AdClocking::RealTime ? seconds <= real_seconds_ : frame <= frame_;
  }
  std::vector<Flight> in_flight_;  // loads asked for and not yet taken, in order
  bool stop_ = false;
  uint64_t seed_;
  RandomSource delays_;  // main thread: the real-time delay of each load
  std::thread worker_;
  AdNetwork* previous_ = nullptr;
};

}  // namespace engine
