/*
 * Answers whether the internet can be reached, from a forced value or from a cached probe result.
 * A forced answer wins and leaves the cache untouched. Once frames begin sampling, queries read
 * the cache that sampling renews; before that, each query may renew it.
 */
#include "engine/services/reachability.h"

#include <chrono>

namespace engine {

namespace {

bool (*g_probe)() = nullptr;
std::optional<bool> g_forced;
bool g_cached = false;
bool g_cache_valid = false;
bool g_sampled_by_frames = false;
std::chrono::steady_clock::time_point g_cached_at;

void renew_cache() {
  auto now = std::chrono::steady_clock::now();
  if (!g_cache_valid || now - g_cached_at > std::chrono::seconds(1)) {
    g_cached = g_probe && g_probe();
    g_cached_at = now;
    g_cache_valid = true;
  }
}

}  // namespace

void set_network_probe(bool (*probe)()) {
  g_probe = probe;
  g_cache_valid = false;
}

void force_reachability(std::optional<bool> online) { g_forced = online; }

void sample_reachability_for_frame() {
  g_sampled_by_frames = true;
  if (!g_forced) renew_cache();
}
std::optional<bool> forced_reachability() { return g_forced; }

}  // namespace engine

Reachability internet_reachability() {
  using namespace engine;
  bool online;
  if (g_forced) {
    online = *g_forced;
  } else {
    // An invalid cache is renewed even mid-frame, as after a new probe is set, so the old probe's
    // answer is not used.
    if (!g_sampled_by_frames || !g_cache_valid) renew_cache();
    online = g_cached;
  }
  // A desktop's network is a local one (cable or Wi-Fi), never a carrier's.
  return online ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}
