#include "engine/app/script_runner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::ScriptCommand;

// Writes down every call; fails the object named "Broken".
struct RecordingHost : engine::ScriptHost {
  std::vector<std::string> calls;
  std::string put(std::string s) { calls.push_back(std::move(s)); return {}; }
  std::string store_int(const std::string& k, int v) override { return put("int " + k + "=" + std::to_string(v)); }
  std::string store_string(const std::string& k, const std::string& v) override { return put("string " + k + "=" + v); }
  std::string click(const std::string& o) override {
    if (o == "Broken") return "the button on /Broken is not interactable";
    return put("click " + o);
  }
  std::string swipe(engine::SwipeDirection d) override { return put("swipe " + std::to_string(static_cast<int>(d))); }
  std::string touch(TouchPhase, Vec2 p) override { return put("touch " + std::to_string(int(p.x))); }
  std::string key(const std::string& k) override { return put("key " + k); }
  std::string set_online(bool on) override { return put(on ? "online" : "offline"); }
  std::string ad(ScriptCommand::Kind) override { return "no ad network"; }
  std::string dump(const std::vector<std::string>& o) override { return put("dump " + std::to_string(o.size())); }
};

engine::PlayScript parse(const char* text) {
  auto r = engine::parse_play_script(text, "t.play");
  EXPECT_EQ(r.error, "");
  return r.script;
}

TEST(ScriptRunner, CommandsRunInStepsBetweenWaits) {
  RecordingHost host;
  engine::ScriptRunner runner(parse("store int Rate 1\nonline false\nwait 3\nclick Start\nkey a\nwait 0\nwait 2\ndump a b\n"),
                              host);
  EXPECT_EQ(runner.run_until_wait(), "");  // before the scene loads
  EXPECT_EQ(host.calls, (std::vector<std::string>{"int Rate=1", "offline"}));
  EXPECT_EQ(runner.frames_to_run(), 3);
  EXPECT_EQ(runner.next_line(), 4);

  EXPECT_EQ(runner.run_until_wait(), "");
  EXPECT_EQ(host.calls.size(), 4u);
  EXPECT_EQ(runner.frames_to_run(), 0);
  EXPECT_EQ(runner.run_until_wait(), "");
  EXPECT_EQ(runner.frames_to_run(), 2);
  EXPECT_FALSE(runner.finished());
  EXPECT_EQ(runner.run_until_wait(), "");
  EXPECT_EQ(host.calls.back(), "dump 2");
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.frames_to_run(), 0);
}

TEST(ScriptRunner, AFailingCommandNamesItsLineAndEndsTheScript) {
  RecordingHost host;
  engine::ScriptRunner runner(parse("wait 1\n# press it\nclick Broken\nkey a\n"), host);
  EXPECT_EQ(runner.run_until_wait(), "");
  EXPECT_EQ(runner.run_until_wait(), "t.play:3: the button on /Broken is not interactable");
  EXPECT_TRUE(runner.finished());
  EXPECT_TRUE(host.calls.empty()) << "a command after the failing one ran";

  engine::ScriptRunner ads(parse("ad fill\n"), host);
  EXPECT_EQ(ads.run_until_wait(), "t.play:1: no ad network");
}

}  // namespace
