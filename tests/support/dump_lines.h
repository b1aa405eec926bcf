// Reading a run's stdout back as the dumps it printed (one JSON line each).
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

// Every dump line of `out`, in order; other lines are passed over.
inline std::vector<nlohmann::json> dumps_of(const std::string& out) {
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
  return dumps;
}

// The first object of a dump by that name, or nullptr.
inline const nlohmann::json* object_named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}
