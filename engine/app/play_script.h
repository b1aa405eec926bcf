#pragma once
// Play scripts: a level designer's way to play a level without playing it.
//
// One command a line; '#' outside quotes starts a comment. A word with spaces or
// '#' in it is written in double quotes ("Grumlet Fiery"; \" and \\ inside).
//
//   store int KEY VALUE | store string KEY VALUE | store memory
//   wait N
//   click OBJECT
//   swipe up|down|left|right
//   touch began|moved|stationary|ended|cancelled X Y [FINGER]
//   key NAME [only]
//   online true|false
//   ad fill|fail | ad complete|close | ad clock real|frames
//   dump [OBJECT ...]
//   seed N
//   dt SECONDS
//   frames SECONDS[*N] ...
//   screen WIDTH HEIGHT
//   focus lost
//   scene NAME
//
// The text of `store string` and the object of `click` are the rest of the line
// (words joined by one space) unless quoted. The whole script is checked before
// a run starts: a bad line is refused as "FILE:LINE: what is wrong".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_error.h"
#include "platform/input.h"
#include "platform/math.h"

namespace engine {

enum class SwipeDirection { Up, Down, Left, Right };

struct ScriptCommand {
  enum class Kind {
    StoreInt,
    StoreString,
    StoreMemory,
    Wait,
    Click,
    Swipe,
    Touch,
    Key,
    Online,
    AdFill,
    AdFail,
    AdComplete,
    AdClose,
    AdClock,
    Dump,
    Seed,
    FrameTime,
    Frames,
    Screen,
    FocusLost,
    Scene
  };
  Kind kind = Kind::Wait;
  int line = 0;            // 1-based line in the file
  std::string key;         // store: the settings key
  int int_value = 0;       // store int
  std::string text;        // store string: the value; click: the object; key: the key's name; scene
  long long frames = 0;    // wait; frames: how many in all
  std::uint64_t seed = 0;  // seed
  float seconds = 0;       // dt
  // frames: runs of equal frame times, in turn.
  struct FrameRun {
    float seconds = 0;
    long long count = 0;
  };
  std::vector<FrameRun> frame_runs;
  int finger = 0;             // touch: which of the script's fingers
  bool swipe = true;          // key: whether an arrow or W/A/S/D key also swipes ("only": it does not)
  bool real_clock = false;    // ad clock
  int width = 0, height = 0;  // screen
  SwipeDirection direction = SwipeDirection::Up;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{};                   // touch: pixels, y up
  bool online = true;                // online
  std::vector<std::string> objects;  // dump: names, paths, "tag:NAME", "prefix*"
};

struct PlayScript {
  std::string file;  // as shown in messages
  std::vector<ScriptCommand> commands;
  // "FILE:LINE" of a command, the prefix of every message about it.
  std::string where(const ScriptCommand& c) const { return file + ":" + std::to_string(c.line); }
};

// `file` is the name used in messages. A bad line is refused with the line as
// the place: its text() is "FILE:LINE: what is wrong".
LoadResult<PlayScript> parse_play_script(std::string_view text, const std::string& file);
// Reads and parses a script file; a file that cannot be read is "FILE: cannot read: why".
LoadResult<PlayScript> load_play_script(const std::string& path);

// Fingers a script can hold down at once (touch ... FINGER: 0 to kScriptFingers - 1).
inline constexpr int kScriptFingers = 10;
// The longest frame time `dt` and `frames` take (a frame counts at most 1/3 s of
// it; a recording keeps the whole stall).
inline constexpr double kMaxScriptFrameSeconds = 3600;

// The key names `key` accepts: "a".."z", "0".."9", "space", "escape", "return",
// "tab", "backspace", "left", "right", "up", "down", and the function keys "f1".."f12"
// (F3 shows the frame-rate read-out).
bool is_script_key_name(std::string_view name);

}  // namespace engine
