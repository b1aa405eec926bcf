/*
 * Turns the text of a play script into a list of ScriptCommand values, checking all of it before
 * anything runs. load_play_script reads the file and hands its text to parse_play_script, which
 * cuts it into lines, splits a line into words with tokenize and lets parse_command pick the
 * parser for the first word. The parsers report trouble as an error text, empty on success, and
 * parse_play_script adds the file and line to it. The first bad line ends the parse, so a caller
 * gets the whole script or one error.
 */
#include "engine/app/play_script.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include "engine/assets/file_text.h"
#include "engine/assets/number_text.h"

namespace engine {

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words; stops at a '#' outside quotes. Returns an error text
// or "".
std::string tokenize(std::string_view line, std::vector<Token>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // '\r' counts as a blank, so a script with CRLF line ends reads like one with LF: the caller
    // splits at '\n' only.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // A backslash escapes just a quote or another backslash; before any other character it
        // stays in the text. SessionRecorder::quote writes these same two escapes.
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
        t.text += q;
      }
      if (!closed) return "a quote that is not closed";
      // Without this check "ab"cd would read as two words, ab and cd, with no blank between them.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        return "a closing quote must end the word";
    } else {
      // Quotes count only at the start of a word; further in, a quote or backslash stands for
      // itself. A '#' ends the word even with no blank before it: wait 5#x gives the words wait
      // and 5.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        t.text += line[i++];
    }
    // An empty pair of quotes arrives here as an empty word and still counts as one, which is how
    // store string KEY "" sets an empty text.
    out.push_back(std::move(t));
  }
  return {};
}

// The words from `from` on, joined by single spaces (one quoted word is kept as is).
std::string rest_of_line(const std::vector<Token>& t, std::size_t from) {
  // Blanks between words are gone by now, so two unquoted words written three spaces apart come
  // back with one; only quotes keep inner spacing. The result is empty when `from` is past the
  // last word.
  std::string s;
  for (std::size_t i = from; i < t.size(); ++i) {
    if (i > from) s += ' ';
    s += t[i].text;
  }
  return s;
}

// "<command> takes N arguments; unexpected '...'" when the line has more words than
// `expected` (the command's own word included), or "".
std::string extra_words(const std::vector<Token>& t, std::size_t expected) {
  // For wait 5 6 the caller passes 2 and there are 3 words, so the text is "wait takes 1 argument;
  // unexpected '6'".
  if (t.size() > expected)
    return t[0].text + " takes " + std::to_string(expected - 1) + " argument" + (expected == 2 ? "" : "s") +
           "; unexpected '" + t[expected].text + "'";
  return {};
}

// A number as the float nearest to it, read in one rounding (not through a
// double), so that a recording's shortest float texts read back bit for bit.
std::optional<float> exact_float(std::string_view text) {
  if (!parse_float(text)) return std::nullopt;  // the words the other numbers take
  // strtof needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string s(text);
  return std::strtof(s.c_str(), nullptr);
}

// One parser per command: each reads a line that starts with its word into `c` and
// returns an error text or "".
using K = ScriptCommand::Kind;

// The memory form is tried first because it takes no key or value. The other two share the checks
// of the key and part ways at the value.
std::string parse_store(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() >= 2 && t[1].text == "memory") {
    if (auto e = extra_words(t, 2); !e.empty()) return e;
    c.kind = K::StoreMemory;
    return {};
  }
  if (t.size() < 2 || (t[1].text != "int" && t[1].text != "string"))
    return "store wants int or string, then KEY and VALUE (or memory)";
  if (t.size() < 3) return "store " + t[1].text + " wants a KEY and a VALUE";
  if (t[2].text.empty()) return "store " + t[1].text + ": the key is empty";
  c.key = t[2].text;
  if (t[1].text == "int") {
    if (t.size() < 4) return "store int " + c.key + " wants a VALUE";
    // The range is checked on the wide value, so the cast to int below loses nothing: 2147483648
    // is refused rather than wrapped.
    auto v = parse_integer(t[3].text, INT_MIN, INT_MAX);
    if (!v) return "store int " + c.key + ": '" + t[3].text + "' is not a 32-bit integer";
    if (auto e = extra_words(t, 4); !e.empty()) return e;
    c.kind = K::StoreInt;
    c.int_value = static_cast<int>(*v);
  } else {
    if (t.size() < 4) return "store string " + c.key + " wants a VALUE (\"\" for an empty text)";
    c.kind = K::StoreString;
    // There is no check for extra words, since they belong to the value.
    c.text = rest_of_line(t, 3);
  }
  return {};
}

std::string parse_wait(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2) return "wait wants a number of frames";
  // A wait of 0 is valid: it asks for no frame, and RunControl::next() goes straight on to the
  // commands after it.
  auto v = parse_integer(t[1].text, 0, 1LL << 40);
  if (!v) return "wait wants a whole number of frames, 0 or more, not '" + t[1].text + "'";
  if (auto e = extra_words(t, 2); !e.empty()) return e;
  c.kind = K::Wait;
  c.frames = *v;
  return {};
}

std::string parse_click(const std::vector<Token>& t, ScriptCommand& c) {
  // Testing the joined text also refuses click "", which has a second word but names nothing.
  if (t.size() < 2 || rest_of_line(t, 1).empty()) return "click wants an object's name or path";
  c.kind = K::Click;
  c.text = rest_of_line(t, 1);
  return {};
}

std::string parse_swipe(const std::vector<Token>& t, ScriptCommand& c) {
  static const std::pair<const char*, SwipeDirection> dirs[] = {{"up", SwipeDirection::Up},
                                                                {"down", SwipeDirection::Down},
                                                                {"left", SwipeDirection::Left},
                                                                {"right", SwipeDirection::Right}};
  if (t.size() < 2) return "swipe wants up, down, left or right";
  for (auto& [name, dir] : dirs) {
    if (t[1].text == name) {
      if (auto e = extra_words(t, 2); !e.empty()) return e;
      c.kind = K::Swipe;
      c.direction = dir;
      return {};
    }
  }
  return "swipe wants up, down, left or right, not '" + t[1].text + "'";
}

std::string parse_touch(const std::vector<Token>& t, ScriptCommand& c) {
  static const std::pair<const char*, TouchPhase> phases[] = {
      {"began", TouchPhase::Began},           {"moved", TouchPhase::Moved},
      {"stationary", TouchPhase::Stationary}, {"ended", TouchPhase::Ended},
      {"cancelled", TouchPhase::Canceled},    {"canceled", TouchPhase::Canceled}};
  if (t.size() < 4)
    return "touch wants a PHASE (began, moved, stationary, ended, cancelled) and X Y in pixels";
  bool found = false;
  // Both spellings of cancelled map to the same phase; the recorder writes the one with two l's.
  for (auto& [name, phase] : phases) {
    if (t[1].text == name) {
      c.phase = phase;
      found = true;
    }
  }
  if (!found) return "touch: unknown phase '" + t[1].text + "' (began, moved, stationary, ended, cancelled)";
  auto x = exact_float(t[2].text), y = exact_float(t[3].text);
  if (!x) return "touch: X must be a number of pixels, not '" + t[2].text + "'";
  if (!y) return "touch: Y must be a number of pixels, not '" + t[3].text + "'";
  // Without a fifth word c.finger keeps its default of 0. With kScriptFingers at 10, 9 is the last
  // finger taken and 10 is refused.
  if (t.size() > 4) {
    auto finger = parse_integer(t[4].text, 0, kScriptFingers - 1);
    if (!finger)
      return "touch: FINGER must be 0 to " + std::to_string(kScriptFingers - 1) + ", not '" + t[4].text + "'";
    c.finger = static_cast<int>(*finger);
  }
  // Five words include the optional finger, so the form without it passes as well.
  if (auto e = extra_words(t, 5); !e.empty()) return e;
  c.kind = K::Touch;
  c.position = {*x, *y};
  return {};
}

std::string parse_key(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2) return "key wants a key's name (a, d, s, space, escape, ...)";
  if (!is_script_key_name(t[1].text)) return "key: unknown key '" + t[1].text + "'";
  if (t.size() > 2) {
    if (t[2].text != "only")
      return "key " + t[1].text + ": 'only' or nothing may follow, not '" + t[2].text + "'";
    // c.swipe starts out true, so a plain key line leaves the swipe on and only this word turns it
    // off.
    c.swipe = false;
  }
  if (auto e = extra_words(t, 3); !e.empty()) return e;
  c.kind = K::Key;
  c.text = t[1].text;
  return {};
}

std::string parse_online(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2 || (t[1].text != "true" && t[1].text != "false")) return "online wants true or false";
  if (auto e = extra_words(t, 2); !e.empty()) return e;
  c.kind = K::Online;
  c.online = t[1].text == "true";
  return {};
}

std::string parse_ad(const std::vector<Token>& t, ScriptCommand& c) {
  static const std::pair<const char*, K> acts[] = {
      {"fill", K::AdFill}, {"fail", K::AdFail}, {"complete", K::AdComplete}, {"close", K::AdClose}};
  // clock is handled apart from the table because it takes a further word, while the acts in the
  // table take none.
  if (t.size() >= 2 && t[1].text == "clock") {
    if (t.size() < 3 || (t[2].text != "real" && t[2].text != "frames"))
      return "ad clock wants real or frames";
    if (auto e = extra_words(t, 3); !e.empty()) return e;
    c.kind = K::AdClock;
    c.real_clock = t[2].text == "real";
    return {};
  }
  if (t.size() >= 2) {
    for (auto& [name, kind] : acts) {
      if (t[1].text == name) {
        if (auto e = extra_words(t, 2); !e.empty()) return e;
        c.kind = kind;
        return {};
      }
    }
  }
  return "ad wants fill, fail, complete, close or clock";
}

// Each word is an object of its own, unlike in click, so a name with spaces needs quotes here. No
// words at all is valid and leaves the list empty.
std::string parse_dump(const std::vector<Token>& t, ScriptCommand& c) {
  c.kind = K::Dump;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i].text.empty()) return "dump: an empty object name";
    c.objects.push_back(t[i].text);
  }
  return {};
}

std::string parse_seed(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2) return "seed wants a whole number";
  auto v = parse_unsigned(t[1].text);
  if (!v) return "seed wants a whole number, 0 or more, not '" + t[1].text + "'";
  if (auto e = extra_words(t, 2); !e.empty()) return e;
  c.kind = K::Seed;
  c.seed = *v;
  return {};
}

// A frame time in seconds, or nullopt.
std::optional<float> frame_seconds(std::string_view text) {
  auto v = parse_number(text);
  // The limits are tested on the number as parse_number reads it, but the value returned comes
  // from exact_float, so a recorded frame time reads back as the same float.
  if (!v || *v < 0 || *v > kMaxScriptFrameSeconds) return std::nullopt;
  return exact_float(text);
}

std::string parse_dt(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2) return "dt wants a frame time in seconds";
  auto v = frame_seconds(t[1].text);
  if (!v) return "dt wants a number of seconds, 0 to 3600, not '" + t[1].text + "'";
  if (auto e = extra_words(t, 2); !e.empty()) return e;
  c.kind = K::FrameTime;
  c.seconds = *v;
  return {};
}

// Builds one run per word and the total over all of them. For frames 0.016*3 0.02 the runs are
// {0.016, 3} and {0.02, 1}, and c.frames is 4.
std::string parse_frames(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2) return "frames wants frame times in seconds (SECONDS or SECONDS*COUNT)";
  c.kind = K::Frames;
  for (std::size_t i = 1; i < t.size(); ++i) {
    std::string_view word = t[i].text;
    std::size_t star = word.find('*');
    // Without a star, find gives npos and substr takes the whole word, which then stands for one
    // frame.
    auto seconds = frame_seconds(word.substr(0, star));
    if (!seconds) return "frames: '" + t[i].text + "' is not SECONDS (0 to 3600) or SECONDS*COUNT";
    long long count = 1;
    if (star != std::string_view::npos) {
      // The count must be at least 1: ScriptRunner::take_frame_time() uses a run for one frame
      // before it compares the count, so a run of 0 would still take a frame.
      auto n = parse_integer(word.substr(star + 1), 1, 1LL << 40);
      if (!n) return "frames: '" + t[i].text + "' wants a whole COUNT, 1 or more, after '*'";
      count = *n;
    }
    c.frame_runs.push_back({*seconds, count});
    // The total has to match the runs: the frame loop is given c.frames frames, and the runner
    // steps through the runs once for each of them.
    c.frames += count;
  }
  return {};
}

std::string parse_screen(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 3) return "screen wants WIDTH and HEIGHT in pixels";
  // Both sizes are parsed before either is judged, so the message can show the pair as written.
  auto w = parse_integer(t[1].text, 1, 16384), h = parse_integer(t[2].text, 1, 16384);
  if (!w || !h)
    return "screen wants WIDTH and HEIGHT in pixels, 1 to 16384, not '" + t[1].text + " " + t[2].text + "'";
  if (auto e = extra_words(t, 3); !e.empty()) return e;
  c.kind = K::Screen;
  c.width = static_cast<int>(*w);
  c.height = static_cast<int>(*h);
  return {};
}

std::string parse_scene(const std::vector<Token>& t, ScriptCommand& c) {
  // The name is a single word, not the rest of the line, so a name with spaces has to be quoted.
  if (t.size() < 2 || t[1].text.empty()) return "scene wants a scene's name or file";
  if (auto e = extra_words(t, 2); !e.empty()) return e;
  c.kind = K::Scene;
  c.text = t[1].text;
  return {};
}

std::string parse_focus(const std::vector<Token>& t, ScriptCommand& c) {
  if (t.size() < 2 || t[1].text != "lost") return "focus wants lost";
  if (auto e = extra_words(t, 2); !e.empty()) return e;
  c.kind = K::FocusLost;
  return {};
}

// What sets up the run as a whole comes before its first frame: the error for
// such a command once frames have run, or "".
std::string sets_up_the_run(K kind) {
  // Kinds that may stand anywhere give nullptr here and so an empty text. The store int and store
  // string commands are among them; only store memory is bound to the start.
  const char* name = kind == K::Seed          ? "seed"
                     : kind == K::AdClock     ? "ad clock"
                     : kind == K::StoreMemory ? "store memory"
                     : kind == K::Scene       ? "scene"
                                              : nullptr;
  return name ? std::string(name) + " sets up the whole run: it goes before the first wait or frames" : "";
}

// A row of the command table: the first word of a line and the function that reads such a line.
struct CommandParser {
  const char* name;
  std::string (*parse)(const std::vector<Token>& t, ScriptCommand& c);
};
// A new command needs its parser above, a row here, a Kind, and a case in ScriptRunner::execute().
// The order of the rows is the order in which the message for an unknown command lists the names.
constexpr CommandParser kCommands[] = {
    {"store", parse_store},   {"wait", parse_wait},   {"click", parse_click},   {"swipe", parse_swipe},
    {"touch", parse_touch},   {"key", parse_key},     {"online", parse_online}, {"ad", parse_ad},
    {"dump", parse_dump},     {"seed", parse_seed},   {"dt", parse_dt},         {"frames", parse_frames},
    {"screen", parse_screen}, {"focus", parse_focus}, {"scene", parse_scene},
};

// Parses one line that has at least one word. Returns an error text or "".
std::string parse_command(const std::vector<Token>& t, ScriptCommand& c) {
  // t[0] is read unchecked, so the caller must skip lines without words first.
  for (const CommandParser& p : kCommands)
    if (t[0].text == p.name) return p.parse(t, c);
  std::string names;
  for (const CommandParser& p : kCommands) names += (names.empty() ? "" : ", ") + std::string(p.name);
  return "unknown command '" + t[0].text + "' (" + names + ")";
}

}  // namespace

// parse_key and SessionRecorder::begin_frame() both ask this function, so the recorder writes no
// key line that the parser would refuse. Names are matched in lower case only.
bool is_script_key_name(std::string_view name) {
  if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
  // A lone f was taken as a letter above. f1 to f9 pass by their length of 2; with 3 characters
  // the first digit must be 1 and the second 0 to 2, so f12 passes while f13 and f20 do not.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && name[1] >= '1' && name[1] <= '9') {
    if (name.size() == 2) return true;
    return name[1] == '1' && name[2] >= '0' && name[2] <= '2';  // f10 .. f12
  }
  static const char* const named[] = {"space", "escape", "return", "tab", "backspace",
                                      "left",  "right",  "up",     "down"};
  for (const char* n : named)
    if (name == n) return true;
  return false;
}

LoadResult<PlayScript> parse_play_script(std::string_view text, const std::string& file) {
  PlayScript script;
  script.file = file;
  int line_no = 0;
  bool frames_seen = false;
  std::size_t start = 0;
  // start may equal the size: an empty text, or one that ends in a newline, yields a last empty
  // line, which has no words and is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++line_no;
    start = end + 1;

    std::vector<Token> tokens;
    std::string error = tokenize(line, tokens);
    if (error.empty() && tokens.empty()) continue;
    ScriptCommand c;
    c.line = line_no;
    if (error.empty()) error = parse_command(tokens, c);
    // Runs after the parser because it needs c.kind: ad clock is bound to the start, while ad fill
    // is not.
    if (error.empty() && frames_seen) error = sets_up_the_run(c.kind);
    if (!error.empty()) return LoadError{"bad_value", file, std::to_string(line_no), error, ""};
    // Set only after the check above, and never cleared. A wait of 0 counts too, so a seed line
    // after it is refused.
    frames_seen = frames_seen || c.kind == K::Wait || c.kind == K::Frames;
    script.commands.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return script;
}

LoadResult<PlayScript> load_play_script(const std::string& path) {
  // A failed read gives an error with the path but no line, and the code tells a missing file from
  // one that cannot be read.
  FileText f = read_file_text(path);
  if (!f.ok())
    return LoadError{f.failure == FileText::Failure::Missing ? "missing_file" : "unreadable_file", path, "",
                     "cannot read: " + f.message, ""};
  return parse_play_script(f.text, path);
}

}  // namespace engine
