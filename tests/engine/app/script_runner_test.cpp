/*
 * Plays parsed scripts against a host that only writes down what it is told, and checks which
 * command runs at which frame. ScriptRunner runs commands up to the next wait and then reports how
 * many frames that wait lasts. RunControl wraps a runner for the game loop: run_before_load comes
 * first, then next is called once per frame until it says Done or Failed. An optional frame count
 * takes precedence over the script's length. Errors pass from the host through the runner, which
 * adds the script's line, to RunControl.
 */
#include "engine/app/script_runner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/run_control.h"

namespace {

using engine::ScriptCommand;

// "" when the runner went on, else the error as the player sees it.
std::string text_of(const engine::LoadStatus& s) { return s ? "" : s.error().text(); }
// RunControl's error is optional, so "" here means that nothing failed.
std::string text_of(const std::optional<engine::LoadError>& e) { return e ? e->text() : ""; }

// Writes down every call; fails the object named "Broken".
struct RecordingHost : engine::ScriptHost {
  std::vector<std::string> calls;
  // Calls that succeed are recorded here, while the failing ones return before reaching it. An
  // empty list therefore proves that no command got through.
  engine::LoadStatus put(std::string s) {
    calls.push_back(std::move(s));
    return {};
  }
  engine::LoadStatus store_int(const std::string& k, int v) override {
    return put("int " + k + "=" + std::to_string(v));
  }
  engine::LoadStatus store_string(const std::string& k, const std::string& v) override {
    return put("string " + k + "=" + v);
  }
  engine::LoadStatus click(const std::string& o) override {
    if (o == "Broken") return engine::command_failed("the button on /Broken is not interactable");
    return put("click " + o);
  }
  engine::LoadStatus swipe(engine::SwipeDirection d) override {
    return put("swipe " + std::to_string(static_cast<int>(d)));
  }
  // Only X is kept, cut to a whole number; the phase and the finger are not recorded.
  engine::LoadStatus touch(TouchPhase, Vec2 p, int) override {
    return put("touch " + std::to_string(int(p.x)));
  }
  engine::LoadStatus key(const std::string& k, bool) override { return put("key " + k); }
  engine::LoadStatus set_online(bool on) override { return put(on ? "online" : "offline"); }
  // Fails for every ad command, which gives the tests a command that can fail on a script's first
  // line.
  engine::LoadStatus ad(ScriptCommand::Kind) override { return engine::command_failed("no ad network"); }
  engine::LoadStatus dump(const std::vector<std::string>& o) override {
    return put("dump " + std::to_string(o.size()));
  }
  engine::LoadStatus seed(std::uint64_t s) override { return put("seed " + std::to_string(s)); }
  engine::LoadStatus ad_clock(bool real) override { return put(real ? "ad clock real" : "ad clock frames"); }
  engine::LoadStatus screen(int w, int h) override {
    return put("screen " + std::to_string(w) + "x" + std::to_string(h));
  }
  engine::LoadStatus focus_lost() override { return put("focus lost"); }
  engine::LoadStatus store_memory() override { return put("store memory"); }
  engine::LoadStatus first_scene(const std::string& name) override { return put("scene " + name); }
};

engine::PlayScript parse(const char* text) {
  auto r = engine::parse_play_script(text, "t.play");
  // EXPECT, since ASSERT cannot be used in a function that returns a value. A script that does not
  // parse fails the test and carries on as an empty one.
  EXPECT_TRUE(r) << r.error().text();
  return r ? r.value() : engine::PlayScript{};
}

TEST(ScriptRunner, CommandsRunInStepsBetweenWaits) {
  RecordingHost host;
  // The runner works on this very host, whose calls are read between steps, so the host is
  // declared first and outlives it.
  engine::ScriptRunner runner(
      parse("store int Rate 1\nonline false\nwait 3\nclick Start\nkey a\nwait 0\nwait 2\ndump a b\n"), host);
  EXPECT_EQ(text_of(runner.run_until_wait()), "");  // before the scene loads
  EXPECT_EQ(host.calls, (std::vector<std::string>{"int Rate=1", "offline"}));
  EXPECT_EQ(runner.frames_to_run(), 3);
  EXPECT_EQ(runner.next_line(), 4);

  EXPECT_EQ(text_of(runner.run_until_wait()), "");
  EXPECT_EQ(host.calls.size(), 4u);
  // "wait 0" ends a step as any wait does, but asks for no frames. Zero frames therefore does not
  // mean the script is over; only finished() tells that.
  EXPECT_EQ(runner.frames_to_run(), 0);
  // Nothing stands between the two waits, so this step makes no host call and just moves on to
  // "wait 2".
  EXPECT_EQ(text_of(runner.run_until_wait()), "");
  EXPECT_EQ(runner.frames_to_run(), 2);
  EXPECT_FALSE(runner.finished());
  EXPECT_EQ(text_of(runner.run_until_wait()), "");
  EXPECT_EQ(host.calls.back(), "dump 2");
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.frames_to_run(), 0);
}

TEST(ScriptRunner, AFailingCommandNamesItsLineAndEndsTheScript) {
  RecordingHost host;
  engine::ScriptRunner runner(parse("wait 1\n# press it\nclick Broken\nkey a\n"), host);
  EXPECT_EQ(text_of(runner.run_until_wait()), "");
  EXPECT_EQ(text_of(runner.run_until_wait()), "t.play:3: the button on /Broken is not interactable");
  // The script counts as finished although "key a" was never reached: an error ends it for good.
  EXPECT_TRUE(runner.finished());
  EXPECT_TRUE(host.calls.empty()) << "a command after the failing one ran";

  engine::ScriptRunner ads(parse("ad fill\n"), host);
  EXPECT_EQ(text_of(ads.run_until_wait()), "t.play:1: no ad network");
}

// Runs a script through RunControl like the game loop does; every host call is
// written down with the number of frames run before it.
std::vector<std::string> timeline(const char* text, std::optional<long long> frames, long long* frames_run,
                                  bool* cut_short = nullptr) {
  RecordingHost host;
  engine::ScriptRunner runner(parse(text), host);
  engine::RunControl control(frames, &runner);
  long long frame = 0;
  std::vector<std::string> seen;
  // Stamps the new calls with the frames run so far and clears the host's list, so that each call
  // is written down once.
  auto note = [&] {
    for (auto& c : host.calls) seen.push_back(std::to_string(frame) + ": " + c);
    host.calls.clear();
  };
  EXPECT_TRUE(control.run_before_load());
  note();
  seen.push_back("load");
  engine::RunControl::Next next;
  while ((next = control.next()) == engine::RunControl::Next::Frame) {
    // next() has already run the commands due before this frame, so they are noted before the
    // counter goes up. After "wait 2" the dump is stamped 2, not 3.
    note();
    ++frame;
  }
  // The call that returned Done may have run the script's last commands, and the loop body never
  // saw them.
  note();
  EXPECT_EQ(next, engine::RunControl::Next::Done) << text_of(control.error());
  *frames_run = control.frames_run();
  EXPECT_EQ(frame, *frames_run);
  if (cut_short) *cut_short = control.script_cut_short();
  return seen;
}

TEST(RunControl, TheScriptSetsTheFramesAndAFrameCountOverridesIt) {
  const char* text = "store int Rate 1\nwait 2\ndump x\nwait 0\nkey a\nwait 3\ndump y\n";
  long long frames = 0;
  // Starts out true so that the false expected below must have been written by the run.
  bool cut = true;
  // Two frames, then the dump; "wait 0" adds none, so the key also falls at 2; three more frames
  // bring the last dump to 5.
  EXPECT_EQ(timeline(text, std::nullopt, &frames, &cut),
            (std::vector<std::string>{"0: int Rate=1", "load", "2: dump 1", "2: key a", "5: dump 1"}));
  EXPECT_EQ(frames, 5);
  EXPECT_FALSE(cut);

  // A longer count lets the game run on after the script.
  EXPECT_EQ(timeline(text, 8, &frames, &cut).back(), "5: dump 1");
  EXPECT_EQ(frames, 8);
  EXPECT_FALSE(cut);

  // A shorter one stops it half-way.
  EXPECT_EQ(timeline(text, 3, &frames, &cut),
            (std::vector<std::string>{"0: int Rate=1", "load", "2: dump 1", "2: key a"}));
  // The count runs out after one frame of "wait 3", so the final dump never happens and the script
  // is reported as cut short.
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(cut);

  // No script: exactly the frame count.
  engine::RunControl plain(4, nullptr);
  // Without a runner there is nothing to do before loading, and that counts as success.
  EXPECT_TRUE(plain.run_before_load());
  int n = 0;
  while (plain.next() == engine::RunControl::Next::Frame) ++n;
  EXPECT_EQ(n, 4);
}

TEST(RunControl, FramesTakeTheScriptsTimesInTurnAndTheLastHolds) {
  RecordingHost host;
  // wait before any time: the loop's own; dt holds for waits; frames run in
  // turn, and its last time holds after it (past the script's end too).
  engine::ScriptRunner runner(parse("wait 1\ndt 0.5\nwait 2\nframes 0.25*2 0.125\nkey a\nwait 1\n"), host);
  // The script covers 1 + 2 + 3 + 1 = 7 frames. The eighth lies past its end and shows that the
  // last time, 0.125, still holds.
  engine::RunControl control(8, &runner);
  ASSERT_TRUE(control.run_before_load());
  // Optional, so that "no time given, use the loop's own" stays distinct from a time of zero.
  std::vector<std::optional<float>> times;
  while (control.next() == engine::RunControl::Next::Frame) times.push_back(control.frame_time());
  EXPECT_EQ(times, (std::vector<std::optional<float>>{std::nullopt, 0.5f, 0.5f, 0.25f, 0.25f, 0.125f, 0.125f,
                                                      0.125f}));
  EXPECT_EQ(host.calls, std::vector<std::string>{"key a"});
}

TEST(RunControl, AScriptErrorBetweenFramesFailsTheRun) {
  RecordingHost host;
  engine::ScriptRunner runner(parse("wait 1\nclick Broken\n"), host);
  engine::RunControl control(std::nullopt, &runner);
  ASSERT_TRUE(control.run_before_load());
  EXPECT_EQ(control.next(), engine::RunControl::Next::Frame);
  // The click after "wait 1" is due once that frame has run, so this second call is the one that
  // fails.
  EXPECT_EQ(control.next(), engine::RunControl::Next::Failed);
  EXPECT_EQ(text_of(control.error()), "t.play:2: the button on /Broken is not interactable");
  // Failed is final: asking again neither resumes the script nor turns into Done.
  EXPECT_EQ(control.next(), engine::RunControl::Next::Failed);

  engine::ScriptRunner early(parse("ad fail\nwait 1\n"), host);
  engine::RunControl before(std::nullopt, &early);
  // A command ahead of the first wait runs before the scene loads, so the caller must check this
  // result and not enter the loop.
  EXPECT_FALSE(before.run_before_load());
  EXPECT_EQ(text_of(before.error()), "t.play:1: no ad network");
}

}  // namespace
