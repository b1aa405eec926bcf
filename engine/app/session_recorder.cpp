/*
 * Writes a session down as a play script that parse_play_script can read back. begin() puts out
 * the starting state, then begin_frame() adds a line for each change or input and counts the frame
 * into runs_, where equal frame times are merged. Runs stay pending until another line is due, and
 * close_frames() turns them into text. text() and save() can be called at any point without
 * disturbing the recording.
 */
#include "engine/app/session_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/play_script.h"
#include "engine/input/input_system.h"
#include "engine/services/reachability.h"

namespace engine {

namespace {

// A `frames` line stops growing at about this many characters, to stay readable.
constexpr std::size_t kFramesLineChars = 100;

const char* phase_name(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Canceled:
      return "cancelled";
  }
  return "stationary";
}

// The fewest significant digits that read back (strtof, as the play-script
// reader does) as the same float.
std::string float_text(float v) {
  char buf[32];
  // Nine significant digits are enough to tell any two floats apart, so the loop ends with an
  // exact text for a finite value. 0.1f already stops at one digit, as 0.1.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

SessionRecorder::SessionRecorder(InputSystem& input) : input_(input) {}

std::string SessionRecorder::quote(std::string_view word) {
  // An empty word counts as not plain: it must be written as "" or the reader would see no word at
  // all.
  bool plain = !word.empty();
  for (char c : word)
    plain = plain && c != ' ' && c != '\t' && c != '#' && c != '"' && c != '\\' && c != '\r';
  if (plain) return std::string(word);
  std::string q = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string SessionRecorder::seconds_text(float seconds) { return float_text(seconds); }

// The seed, scene, ad clock and store memory lines must come before any frames line, or the parser
// refuses the script. The online state and screen size are also kept in members, so begin_frame()
// writes them again only when they change.
void SessionRecorder::begin(const Start& start) {
  started_ = true;
  if (!start.comment.empty()) text_ += "# " + start.comment + "\n";
  text_ += "seed " + std::to_string(start.seed) + "\n";
  if (!start.scene.empty()) text_ += "scene " + quote(start.scene) + "\n";
  text_ += std::string("ad clock ") + (start.ad_real_clock ? "real" : "frames") + "\n";
  text_ += std::string("ad ") + (start.ad_fill ? "fill" : "fail") + "\n";
  online_ = start.online;
  text_ += std::string("online ") + (online_ ? "true" : "false") + "\n";
  width_ = input_.screen_width();
  height_ = input_.screen_height();
  text_ += "screen " + std::to_string(width_) + " " + std::to_string(height_) + "\n";
  // The settings it started from, and nothing else: playing it again leaves the
  // player's own settings file alone.
  text_ += "store memory\n";
  for (const auto& [key, value] : start.settings) {
    if (const int* i = std::get_if<int>(&value))
      text_ += "store int " + quote(key) + " " + std::to_string(*i) + "\n";
    else
      text_ += "store string " + quote(key) + " " + quote(std::get<std::string>(value)) + "\n";
  }
}

void SessionRecorder::close_frames() {
  if (runs_.empty()) return;
  std::string l = "frames";
  for (const Run& r : runs_) {
    std::string word = " " + seconds_text(r.seconds);
    if (r.count > 1) word += "*" + std::to_string(r.count);
    // A line is broken before the word that would pass the limit. The second test keeps a bare
    // frames line, which the parser refuses, from being written.
    if (l.size() + word.size() > kFramesLineChars && l != "frames") {
      text_ += l + "\n";
      l = "frames";
    }
    l += word;
  }
  text_ += l + "\n";
  runs_.clear();
}

void SessionRecorder::line(const std::string& text) {
  // Pending frames go out first: they ran before this event, and playback must run them before it
  // too.
  close_frames();
  text_ += text;
  text_ += '\n';
}

void SessionRecorder::note(std::string l) {
  if (!started_) return;
  // Keeps online_ in step with a noted change, so begin_frame() does not write the same change a
  // second time.
  if (l.rfind("online ", 0) == 0) online_ = l == "online true";
  line(l);
}

void SessionRecorder::begin_frame(World&) {
  // Sampled even when nothing is being recorded, hence its place before the started_ check.
  sample_reachability_for_frame();
  if (!started_) return;
  bool online = internet_reachability() != Reachability::NotReachable;
  if (online != online_) {
    online_ = online;
    line(std::string("online ") + (online ? "true" : "false"));
  }
  if (input_.screen_width() != width_ || input_.screen_height() != height_) {
    width_ = input_.screen_width();
    height_ = input_.screen_height();
    line("screen " + std::to_string(width_) + " " + std::to_string(height_));
  }
  if (input_.focus_lost()) line("focus lost");
  // The word only stops playback from adding a swipe to the key press.
  for (const std::string& k : input_.keys())
    if (is_script_key_name(k)) line("key " + k + " only");  // others the game never asks for
  for (const Touch& t : input_.touches()) {
    if (t.phase == TouchPhase::Stationary) continue;  // a finger down with nothing new stays so
    std::string l = std::string("touch ") + phase_name(t.phase) + " " + float_text(t.position.x) + " " +
                    float_text(t.position.y);
    // Finger 0 is left out because the parser assumes it. Higher ids are capped to what the parser
    // takes: 12 is written as 9.
    if (t.finger_id > 0) l += " " + std::to_string(std::min(t.finger_id, kScriptFingers - 1));
    line(l);
  }
  // Comes after the input lines, since a script's commands apply to the frame that follows them.
  // Three frames of 0.02 in a row become one run, written as 0.02*3.
  if (!runs_.empty() && runs_.back().seconds == pending_dt_)
    ++runs_.back().count;
  else
    runs_.push_back({pending_dt_, 1});
}

std::string SessionRecorder::text() const {
  // The pending runs are closed on a copy, so the recording itself can go on extending its last
  // run.
  SessionRecorder copy(input_);
  copy.text_ = text_;
  copy.runs_ = runs_;
  copy.close_frames();
  return copy.text_;
}

std::string SessionRecorder::save(const std::string& path) const {
  // The text goes to a neighbouring file first and is renamed once complete, so a failed write
  // leaves an earlier file at `path` as it was.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + tmp;
    std::string t = text();
    out.write(t.data(), std::streamsize(t.size()));
    // Output is buffered, so some write errors show up only at the flush. The block then closes
    // the stream before the rename.
    if (!out.flush()) return "cannot write " + tmp;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return "cannot write " + path;
  }
  return {};
}

std::string last_session_file(const std::string& data_folder) {
  return (std::filesystem::path(data_folder) / kLastSessionFileName).string();
}

}  // namespace engine
