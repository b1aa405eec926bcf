#pragma once
// The advertising SDK: rewarded video and interstitial adverts.
//
// The game initialises the SDK once, takes the one rewarded-video object of the
// process, creates interstitial handles, loads adverts with an ad request and
// shows them when loaded. Everything the SDK has to say comes back as events.
//
// Threading. Loads finish on the SDK's own thread, but every event handler runs
// on the main thread: events are handed over and delivered at the start of a
// frame (phase 1), in the order they were raised. A handler may call any engine
// operation (settings, scene search, animators, texts) and any call of this
// header. All calls of this header are main-thread.
//
// While an advert is in front. A shown advert covers the whole screen and the
// game is paused behind it, as a phone pauses an app behind a full-screen
// advert: no frame of the game runs (no hooks, no physics, no timers, game time
// stands still) until the advert is closed. So a timer of the game, such as the
// five-second respawn after a death, cannot run out while an advert plays. This
// holds whatever set_pause_app_while_in_front() was given: on the desktop the
// option is only recorded.
//
// Events of a shown advert: opening; for a rewarded video then started; a
// completed view raises rewarded (with the reward's type and amount); closing
// raises closed. A video closed before the end raises closed only.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ads {

enum class Gender { Unknown, Male, Female };

struct Date {
  int year = 0, month = 0, day = 0;
};

// What an advert request tells the network. Built with AdRequestBuilder; the
// SDK treats it as opaque.
struct AdRequest {
  std::vector<std::string> keywords;
  Gender gender = Gender::Unknown;
  Date birthday;
  bool child_directed = false;
  std::vector<std::pair<std::string, std::string>> extras;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& add_keyword(std::string keyword) {
    r_.keywords.push_back(std::move(keyword));
    return *this;
  }
  AdRequestBuilder& set_gender(Gender g) {
    r_.gender = g;
    return *this;
  }
  AdRequestBuilder& set_birthday(Date d) {
    r_.birthday = d;
    return *this;
  }
  AdRequestBuilder& tag_for_child_directed_treatment(bool child) {
    r_.child_directed = child;
    return *this;
  }
  AdRequestBuilder& add_extra(std::string key, std::string value) {
    r_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  AdRequest build() const { return r_; }

 private:
  AdRequest r_;
};

// Which advert raised an event.
enum class AdKind { Interstitial, RewardBasedVideo };
struct AdSender {
  AdKind kind = AdKind::RewardBasedVideo;
  int handle = 0;  // the interstitial's id; 0 for the rewarded video
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  std::string message;  // the network's reason ("No fill", "Network Error")
};
struct Reward {
  std::string type;
  double amount = 0;
};

using AdHandler = std::function<void(const AdSender&, const AdEventArgs&)>;
using AdFailedHandler = std::function<void(const AdSender&, const AdFailedToLoadEventArgs&)>;
using RewardHandler = std::function<void(const AdSender&, const Reward&)>;

// A handler per event; empty ones are skipped.
struct RewardedVideoHandlers {
  AdHandler loaded;
  AdFailedHandler failed_to_load;
  AdHandler opening;
  AdHandler started;
  RewardHandler rewarded;
  AdHandler closed;
  AdHandler left_application;
};
struct InterstitialHandlers {
  AdHandler loaded;
  AdFailedHandler failed_to_load;
  AdHandler opening;
  AdHandler closed;
  AdHandler left_application;
};

// Records the option to pause the app while an advert is in front (the
// desktop pauses the game anyway; see above).
void set_pause_app_while_in_front(bool pause);
// Called once, before any load. Loads before it fail with "Not initialized".
void initialize(std::string_view app_id);

// A subscription's id, for unsubscribing (a component that goes away must).
using Subscription = int;

// The one rewarded-video object of the process.
namespace rewarded_video {
Subscription subscribe(RewardedVideoHandlers handlers);
void unsubscribe(Subscription s);
// Starts a load; ends with the loaded or the failed-to-load event. A load while
// one is under way, or while a video is loaded, changes nothing.
void load(const AdRequest& request, std::string_view ad_unit_id);
bool is_loaded();
// Shows the loaded video; nothing when none is loaded.
void show();
}  // namespace rewarded_video

// Interstitial handles: each create gives a new handle; destroy releases it with
// its subscriptions (events still queued for it are dropped). Calls on a
// destroyed or unknown handle do nothing (is_loaded is false).
namespace interstitial {
int create(std::string_view ad_unit_id);
Subscription subscribe(int handle, InterstitialHandlers handlers);
void load(int handle, const AdRequest& request);
bool is_loaded(int handle);
void show(int handle);
void destroy(int handle);
}  // namespace interstitial

}  // namespace ads
