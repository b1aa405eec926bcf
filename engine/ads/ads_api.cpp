// platform/ads.h over the current local ad network. Without one (a test world
// that has none) loads never finish and nothing is ever loaded.

#include "engine/ads/ad_network.h"
#include "platform/ads.h"

namespace ads {

using engine::AdNetwork;

// The setting goes to whichever network is current at the call; with none it is dropped, and a
// network constructed later does not receive it.
void set_pause_app_while_in_front(bool pause) {
  if (auto* n = AdNetwork::current()) n->set_pause_app_while_in_front(pause);
}

void initialize(std::string_view app_id) {
  if (auto* n = AdNetwork::current()) n->initialize(app_id);
}

namespace rewarded_video {
Subscription subscribe(RewardedVideoHandlers handlers) {
  auto* n = AdNetwork::current();
  // With no network the handlers are discarded and 0 is returned.
  return n ? n->subscribe_video(std::move(handlers)) : 0;
}
// Only the number is passed on, without an ad kind or handle.
void unsubscribe(Subscription s) {
  if (auto* n = AdNetwork::current()) n->unsubscribe(s);
}
void load(const AdRequest& request, std::string_view ad_unit_id) {
  if (auto* n = AdNetwork::current()) n->load_video(request, ad_unit_id);
}
bool is_loaded() {
  auto* n = AdNetwork::current();
  // The pointer test must come first: && then skips the call when there is no network.
  return n && n->video_loaded();
}
void show() {
  if (auto* n = AdNetwork::current()) n->show_video();
}
}  // namespace rewarded_video

namespace interstitial {
int create(std::string_view ad_unit_id) {
  auto* n = AdNetwork::current();
  // The handle is a key into this network's own interstitials. Later calls look up the current
  // network again, so a handle kept across a change of network would reach one that did not issue
  // it.
  return n ? n->create_interstitial(ad_unit_id) : 0;
}
Subscription subscribe(int handle, InterstitialHandlers handlers) {
  auto* n = AdNetwork::current();
  return n ? n->subscribe_interstitial(handle, std::move(handlers)) : 0;
}
void load(int handle, const AdRequest& request) {
  if (auto* n = AdNetwork::current()) n->load_interstitial(handle, request);
}
bool is_loaded(int handle) {
  auto* n = AdNetwork::current();
  return n && n->interstitial_loaded(handle);
}
void show(int handle) {
  if (auto* n = AdNetwork::current()) n->show_interstitial(handle);
}
void destroy(int handle) {
  if (auto* n = AdNetwork::current()) n->destroy_interstitial(handle);
}
}  // namespace interstitial

}  // namespace ads
