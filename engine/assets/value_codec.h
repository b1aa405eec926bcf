#pragma once
// How field values are written in scene files and dumps (docs/scene-format.md).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/assets/load_error.h"
#include "platform/math.h"

namespace engine {

// Decoders leave `out` unchanged and return the problem when `j` does not fit.
std::optional<Problem> decode(const nlohmann::json& j, int& out);
std::optional<Problem> decode(const nlohmann::json& j, float& out);
std::optional<Problem> decode(const nlohmann::json& j, bool& out);
std::optional<Problem> decode(const nlohmann::json& j, std::string& out);
std::optional<Problem> decode(const nlohmann::json& j, Vec2& out);
std::optional<Problem> decode(const nlohmann::json& j, Vec3& out);
std::optional<Problem> decode_euler(const nlohmann::json& j, Quat& out);  // [x, y, z] degrees
std::optional<Problem> decode(const nlohmann::json& j, Color& out);
// A number (declaration order from 0) or one of `names`.
std::optional<Problem> decode_enum(const nlohmann::json& j, int& out, const char* const* names,
                                   std::size_t count);

// A JSON value for messages, shortened to about 60 characters.
std::string brief(const nlohmann::json& j);

// Floats are written with the shortest decimal that reads back as the same
// float ("0.1", not "0.10000000149011612"); -0 is written as 0.
nlohmann::ordered_json encode(float v);
nlohmann::ordered_json encode(Vec2 v);
nlohmann::ordered_json encode(Vec3 v);
nlohmann::ordered_json encode_euler(Quat q);
nlohmann::ordered_json encode(Color c);  // [r, g, b, a]

}  // namespace engine
