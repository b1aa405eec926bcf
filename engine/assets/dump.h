#pragma once
// Dumps: one line of JSON with the state of a running world, for play scripts'
// `dump` command and for tests.
//
//   {"frame":..,"time":..,"timeScale":..,"scene":"Game","statics":{..},
//    "settings":{..},"log":[..],"objects":[..]}
//
// Selectors pick objects: a name (every live object of that name), a name
// ending in '*' (a prefix; "*" is every object), a path ("/Canvas/StartUI"),
// or "tag:NAME". Each selector adds its objects in hierarchy order. Components
// show what their reflect() gives, in the notation of scene files, plus
// "enabled"; a second component of the same type on one object is keyed
// "Type#2" (then "#3", ...). Main thread.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class GameObject;

namespace engine {

class World;

// The settings store's keys and values as a JSON object ({"HighScore": 12}).
// The app installs its store's listing; without one, dumps show {}.
void set_dump_settings_source(std::function<nlohmann::ordered_json()> source);

// Takes the log lines since the last dump (they are not shown again).
std::string dump_json(World& world, const std::vector<std::string>& selectors);
nlohmann::ordered_json dump(World& world, const std::vector<std::string>& selectors);

// One object's entry ("name", "tag", "path", "active", "position", "rotation",
// "scale", "components").
nlohmann::ordered_json dump_object(GameObject& object);

// Whether `object` is picked by `selector` (see above).
bool dump_selects(const GameObject& object, const std::string& selector);

}  // namespace engine
