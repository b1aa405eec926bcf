/*
 * Runs advert loads and shown adverts as a queue of events that the game loop drains once per
 * frame. A load is decided on the main thread and becomes a job, which the worker turns into an
 * answer; the boundary takes that answer when it is due, updates the slot and raises an event.
 * Showing, completing and closing raise events in the same queue, so handlers run from
 * frame_boundary() and not inside those calls. The mutex covers the job, answer and in-flight
 * lists, while slots, handlers and the advert in front belong to the main thread.
 */
#include "engine/ads/ad_network.h"

#include <algorithm>

namespace engine {

namespace {

AdNetwork* g_current = nullptr;

// The house adverts: our own game, its title and its three characters.
const AdCreative kCreatives[] = {
    {"GRUMLET RUN", "Dodge the walls. Grab the stars.", "models/grumlet_cyclopes.json", 0.74f},
    {"MEET FIERY", "Hot on your heels for 1500 gold", "models/grumlet_fiery.json", 0.04f},
    {"CONO IS HERE", "The coolest runner on the floor", "models/grumlet_cono.json", 0.5f},
};

// Indexed by the numeric value of AdNetwork::State, passed as an int because that enum is private.
// The names must keep the enum's order, and a new state needs a name here.
const char* state_name(int s) {
  static const char* kNames[] = {"none", "loading", "loaded"};
  return kNames[s];
}

}  // namespace

AdNetwork::AdNetwork(AdClocking clocking, uint64_t seed)
    : clocking_(clocking), seed_(seed), delays_(seed + 1) {
  // Remembers the network that was current so the destructor can bring it back: after A and then B
  // are constructed, B is current, and destroying B makes A current again.
  previous_ = g_current;
  g_current = this;
}

AdNetwork::~AdNetwork() {
  {
    // The flag is set under the mutex so the worker cannot miss it between checking stop_ and
    // going to sleep. The lock is released before the join, because the worker needs it to wake
    // and return.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_worker_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (g_current == this) g_current = previous_;
}

AdNetwork* AdNetwork::current() { return g_current; }

void AdNetwork::reseed(uint64_t seed) {
  // The worker copies seed_ into its own generator when its thread starts, at the first load, so a
  // later change reaches only the delays.
  seed_ = seed;
  delays_.reseed(seed + 1);
}

void AdNetwork::initialize(std::string_view app_id) {
  initialized_ = true;
  app_id_ = std::string(app_id);
}

// Video and interstitial subscriptions draw ids from one counter, so an id names one listener
// across both kinds and unsubscribe() needs no kind. Ids start at 1.
ads::Subscription AdNetwork::subscribe_video(ads::RewardedVideoHandlers handlers) {
  ads::Subscription s = ++next_subscription_;
  video_handlers_[s] = std::move(handlers);
  return s;
}

void AdNetwork::unsubscribe(ads::Subscription s) {
  video_handlers_.erase(s);
  for (auto& [id, i] : interstitials_) i.handlers.erase(s);
}

AdNetwork::Slot* AdNetwork::slot_of(const ads::AdSender& s) {
  if (s.kind == ads::AdKind::RewardBasedVideo) return &video_;
  auto it = interstitials_.find(s.handle);
  return it == interstitials_.end() ? nullptr : &it->second.slot;
}

// A load that cannot fill still becomes a job, so its failure arrives as an event after the same
// delay as a success. The first matching reason wins: an empty unit before initialize reports "Not
// initialized".
void AdNetwork::start_load(ads::AdSender target, Slot& slot, const ads::AdRequest& request) {
  (void)request;                          // our house adverts are not targeted
  if (slot.state != State::None) return;  // under way, or one is ready
  Job job;
  job.id = ++next_job_;
  job.target = target;
  if (!initialized_)
    job.message = "Not initialized";
  else if (slot.unit.empty())
    job.message = "Invalid request";
  else if (online_ && !online_())
    job.message = "Network Error";
  else if (fill_ == AdFill::Never)
    job.message = "No fill";
  job.fills = job.message.empty();
  // With frame clocking, a load asked for at frame 100 is due at the boundary that counts frame
  // 115. With real time, one asked for at 10.0 seconds with a 400 ms delay is due at the first
  // boundary whose clock has reached 10.4.
  job.due_frame = frame_ + kLoadFrames;
  job.due_seconds = real_seconds_;
  if (clocking_ == AdClocking::RealTime)
    job.due_seconds += delays_.range_int(kMinDelayMs, kMaxDelayMs + 1) / 1000.0;
  slot.state = State::Loading;
  slot.job = job.id;
  {
    // The job and its flight entry are added under one lock. The flight entry is what makes a
    // boundary wait for the answer, so each one needs a job that will be served.
    std::lock_guard lock(mutex_);
    jobs_.push_back(job);
    in_flight_.push_back({job.id, job.due_frame, job.due_seconds});
#ifndef __EMSCRIPTEN__
    if (!worker_.joinable()) worker_ = std::thread([this] { worker_main(); });
#endif
  }
  wake_worker_.notify_all();
}

void AdNetwork::load_video(const ads::AdRequest& request, std::string_view ad_unit_id) {
  // The unit changes only while the slot is idle; during a load, or with a video ready, the call
  // leaves both the unit and the slot as they are.
  if (video_.state == State::None) video_.unit = std::string(ad_unit_id);
  start_load({ads::AdKind::RewardBasedVideo, 0}, video_, request);
}

void AdNetwork::show_video() {
  if (video_.state != State::Loaded || in_front_) return;
  AdInFront f;
  f.kind = ads::AdKind::RewardBasedVideo;
  f.creative = video_.creative;
  f.duration = f.seconds_left = kVideoSeconds;
  // The advert in front holds its own copy of the creative, so the next load can start and fill
  // the slot while this one is still showing.
  in_front_ = f;
  video_.state = State::None;  // a shown video is used up; the next one needs a load
  events_.push_back({EventKind::Opening, {ads::AdKind::RewardBasedVideo, 0}, {}, {}});
  events_.push_back({EventKind::Started, {ads::AdKind::RewardBasedVideo, 0}, {}, {}});
}

int AdNetwork::create_interstitial(std::string_view ad_unit_id) {
  int h = ++next_handle_;
  interstitials_[h].slot.unit = std::string(ad_unit_id);
  return h;
}

ads::Subscription AdNetwork::subscribe_interstitial(int handle, ads::InterstitialHandlers handlers) {
  auto it = interstitials_.find(handle);
  // Returns 0 for an unknown handle, which no real subscription uses.
  if (it == interstitials_.end()) return 0;
  ads::Subscription s = ++next_subscription_;
  it->second.handlers[s] = std::move(handlers);
  return s;
}

void AdNetwork::load_interstitial(int handle, const ads::AdRequest& request) {
  auto it = interstitials_.find(handle);
  if (it != interstitials_.end()) start_load({ads::AdKind::Interstitial, handle}, it->second.slot, request);
}

bool AdNetwork::interstitial_loaded(int handle) const {
  auto it = interstitials_.find(handle);
  return it != interstitials_.end() && it->second.slot.state == State::Loaded;
}

void AdNetwork::show_interstitial(int handle) {
  auto it = interstitials_.find(handle);
  if (it == interstitials_.end() || it->second.slot.state != State::Loaded || in_front_) return;
  AdInFront f;
  f.kind = ads::AdKind::Interstitial;
  f.handle = handle;
  f.creative = it->second.slot.creative;
  f.duration = f.seconds_left = kInterstitialSeconds;
  in_front_ = f;
  it->second.slot.state = State::None;
  events_.push_back({EventKind::Opening, {ads::AdKind::Interstitial, handle}, {}, {}});
}

// Queued events for the handle go too, so its listeners hear nothing more. A load still under way
// finds no slot in take_answers() and is dropped; handles are not reused, so it cannot land on a
// newer interstitial.
void AdNetwork::destroy_interstitial(int handle) {
  interstitials_.erase(handle);
  std::erase_if(events_, [&](const Event& e) {
    return e.sender.kind == ads::AdKind::Interstitial && e.sender.handle == handle;
  });
}

std::string AdNetwork::complete() {
  if (!in_front_) return "no advert is in front";
  end_in_front(true);
  return {};
}

std::string AdNetwork::close() {
  if (!in_front_) return "no advert is in front";
  end_in_front(false);
  return {};
}

// The sender is copied out before the advert is reset. A video whose countdown already paid raises
// only Closed here, so the reward is given once.
void AdNetwork::end_in_front(bool completed) {
  ads::AdSender sender{in_front_->kind, in_front_->handle};
  if (completed && sender.kind == ads::AdKind::RewardBasedVideo && !in_front_->reward_earned)
    events_.push_back({EventKind::Rewarded, sender, {}, {kRewardType, kRewardAmount}});
  events_.push_back({EventKind::Closed, sender, {}, {}});
  in_front_.reset();
}

void AdNetwork::frame_boundary(float real_dt) {
  // Both clocks advance before the answers are taken, because due() compares against them.
  ++frame_;
  real_seconds_ += real_dt;
  take_answers();
  if (in_front_ && clocking_ == AdClocking::RealTime) {
    in_front_->shown_for += real_dt;
    in_front_->seconds_left = std::max(0.0f, in_front_->seconds_left - real_dt);
    if (in_front_->kind == ads::AdKind::RewardBasedVideo && in_front_->seconds_left <= 0 &&
        !in_front_->reward_earned) {
      // Marks the reward as paid; seconds_left stays at zero while the video remains in front, so
      // without the flag each later boundary would pay again.
      in_front_->reward_earned = true;
      events_.push_back(
          {EventKind::Rewarded, {ads::AdKind::RewardBasedVideo, 0}, {}, {kRewardType, kRewardAmount}});
    }
  }
  // Handlers may raise more (a show from a handler); those are delivered now too.
  while (!events_.empty()) {
    // The event is moved out and popped before delivery, since a handler may push new events or,
    // by destroying an interstitial, erase queued ones.
    Event e = std::move(events_.front());
    events_.pop_front();
    deliver(e);
  }
}

void AdNetwork::take_answers() {
#ifdef __EMSCRIPTEN__
  // Must come before the wait below: with no worker thread, nothing else could supply a due answer
  // and the wait would not end.
  serve_due_jobs();
#endif
  std::vector<Answer> ready;
  {
    std::unique_lock lock(mutex_);
    // Every answer due by this boundary is delivered now, however slow the worker is.
    auto answered = [&](int id) {
      return std::any_of(answers_.begin(), answers_.end(), [&](const Answer& a) { return a.job == id; });
    };
    // Returns at once when no due load lacks its answer. Otherwise it releases the mutex while
    // sleeping, so the worker can add the missing answer.
    answered_.wait(lock, [&] {
      return std::all_of(in_flight_.begin(), in_flight_.end(), [&](const Flight& f) {
        return !due(f.due_frame, f.due_seconds) || answered(f.job);
      });
    });
    auto is_due = [&](const Answer& a) { return due(a.due_frame, a.due_seconds); };
    // Walking the flights first gives the order in which loads were asked for. If the first is due
    // at 10.6 and the second at 10.4, a boundary at 10.7 still delivers the first one first.
    for (const Flight& f : in_flight_)
      for (const Answer& a : answers_)
        if (a.job == f.job && is_due(a)) ready.push_back(a);
    std::erase_if(answers_, is_due);
    std::erase_if(in_flight_, [&](const Flight& f) {
      return std::any_of(ready.begin(), ready.end(), [&](const Answer& a) { return a.job == f.job; });
    });
  }
  for (const Answer& a : ready) {
    Slot* slot = slot_of(a.target);
    if (!slot || slot->job != a.job || slot->state != State::Loading) continue;  // destroyed meanwhile
    // A failed load returns the slot to None, so another load can be started, even from the
    // failure handler.
    slot->state = a.filled ? State::Loaded : State::None;
    slot->creative = a.creative;
    if (a.filled)
      events_.push_back({EventKind::Loaded, a.target, {}, {}});
    else
      events_.push_back({EventKind::FailedToLoad, a.target, a.message, {}});
  }
}

void AdNetwork::deliver(const Event& e) {
  ads::AdEventArgs none;
  // One event to one listener; an interstitial's listener has no start or reward.
  auto call = [&](const auto& h) {
    switch (e.kind) {
      case EventKind::Loaded:
        if (h.loaded) h.loaded(e.sender, none);
        break;
      case EventKind::FailedToLoad:
        if (h.failed_to_load) h.failed_to_load(e.sender, {e.message});
        break;
      case EventKind::Opening:
        if (h.opening) h.opening(e.sender, none);
        break;
      case EventKind::Started:
        if constexpr (requires { h.started; })
          if (h.started) h.started(e.sender, none);
        break;
      case EventKind::Rewarded:
        if constexpr (requires { h.rewarded; })
          if (h.rewarded) h.rewarded(e.sender, e.reward);
        break;
      case EventKind::Closed:
        if (h.closed) h.closed(e.sender, none);
        break;
    }
  };
  if (e.sender.kind == ads::AdKind::RewardBasedVideo) {
    // Calls go through a copy, so the map can change and a handler that unsubscribes itself is not
    // destroyed while running. The lookup skips listeners removed during this event; ones added
    // during it wait for the next.
    auto handlers = video_handlers_;  // a handler may subscribe or unsubscribe
    for (auto& [id, h] : handlers)
      if (video_handlers_.count(id)) call(h);
    return;
  }
  auto it = interstitials_.find(e.sender.handle);
  if (it == interstitials_.end()) return;
  auto handlers = it->second.handlers;
  for (auto& [id, h] : handlers) {
    // A handler may destroy the interstitial (a close that requests the next one).
    auto now = interstitials_.find(e.sender.handle);
    if (now != interstitials_.end() && now->second.handlers.count(id)) call(h);
  }
}

// The generator and the serving count are locals of this thread and need no lock. The mutex is
// held except while serving or waiting, and stop_ is checked before the jobs, so jobs still queued
// at shutdown are left unserved.
void AdNetwork::worker_main() {
  RandomSource random(seed_);
  size_t served = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_) return;
    if (jobs_.empty()) {
      wake_worker_.wait(lock);
      continue;
    }
    // Answers are served at once; the boundary hands each over when it is due.
    Job job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    Answer a = serve(job, random, served);
    lock.lock();
    answers_.push_back(std::move(a));
    answered_.notify_all();
  }
}

// Works only on its arguments and the constant creatives, so the worker can call it without the
// mutex. With three creatives and a start of 2, filled loads get indices 2, 0, 1 and so on; an
// unfilled load does not advance the turn.
AdNetwork::Answer AdNetwork::serve(const Job& job, RandomSource& random, size_t& served) const {
  // Serving the advert: the house creatives in turn, from a seeded start.
  if (served == 0) served = random.below(std::size(kCreatives));
  Answer a;
  a.job = job.id;
  a.target = job.target;
  a.filled = job.fills;
  a.message = job.message;
  a.due_frame = job.due_frame;
  a.due_seconds = job.due_seconds;
  if (job.fills) a.creative = kCreatives[served++ % std::size(kCreatives)];
  return a;
}

#ifdef __EMSCRIPTEN__
void AdNetwork::serve_due_jobs() {
  // One network serves the page for its whole life, like the worker would.
  static RandomSource random(seed_);
  static size_t served = 0;
  // Every queued job is answered here, due or not; the due times travel with the answers, and
  // take_answers() holds back the early ones.
  for (const Job& job : jobs_) answers_.push_back(serve(job, random, served));
  jobs_.clear();
}
#endif

int AdNetwork::loads_in_flight() const {
  std::lock_guard lock(mutex_);
  return int(in_flight_.size());
}

std::thread::id AdNetwork::worker_thread_id() const {
  // start_load() assigns worker_ under this mutex, so reading the id takes it too.
  std::lock_guard lock(mutex_);
  return worker_.get_id();
}

nlohmann::ordered_json AdNetwork::state() const {
  nlohmann::ordered_json s;
  s["initialized"] = initialized_;
  s["appId"] = app_id_;
  s["fill"] = fill_ == AdFill::Always ? "always" : "never";
  s["rewardedVideo"] = {{"unit", video_.unit}, {"state", state_name(int(video_.state))}};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [h, i] : interstitials_)
    list.push_back({{"handle", h}, {"unit", i.slot.unit}, {"state", state_name(int(i.slot.state))}});
  s["interstitials"] = list;
  if (in_front_) {
    s["inFront"] = {
        {"kind", in_front_->kind == ads::AdKind::Interstitial ? "Interstitial" : "RewardBasedVideo"},
        {"handle", in_front_->handle},
        {"headline", in_front_->creative.headline},
        {"secondsLeft", in_front_->seconds_left},
        {"rewardEarned", in_front_->reward_earned}};
  } else {
    // An explicit null keeps the key in the dump when no advert is showing.
    s["inFront"] = nullptr;
  }
  return s;
}

}  // namespace engine
