/*
 * Feeds argument lists to parse_options and checks either the filled-in options or the exact error
 * text. A result converts to true when the line was accepted, and only then are its values read; a
 * refused one gives its error instead. The number parsers are then tested directly on hostile
 * words, since the option errors for --dt, --frames and --seed depend on how strict they are. The
 * usage text is compared with a list of names kept by hand.
 */
#include "engine/app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/number_text.h"

namespace {

using engine::parse_options;

TEST(Options, EveryOptionIsRead) {
  // Both spellings are mixed on purpose, "--frames=120" and "--dt 0.02". The seed is 2^64 - 1, the
  // largest 64-bit value, which a parser going through a signed type or a double would refuse or
  // change.
  auto r = parse_options({"--headless", "--dt", "0.02", "--frames=120", "--script", "play.txt", "--scene",
                          "Game", "--seed", "18446744073709551615", "--data-dir", "/tmp/d", "--offline",
                          "--fullscreen", "--window", "720x1280"});
  ASSERT_TRUE(r) << r.error().text();
  const auto& o = r.value();
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.script, "play.txt");
  EXPECT_EQ(o.scene, "Game");
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.data_dir, "/tmp/d");
  // Compared with false instead of using EXPECT_FALSE, so that an explicit --offline is told apart
  // from a choice never made, which the default case below accepts.
  EXPECT_EQ(o.online, false);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.window_width, 720);
  EXPECT_EQ(o.window_height, 1280);

  // An empty command line is valid and yields the defaults.
  auto d = parse_options(std::vector<std::string>{});
  ASSERT_TRUE(d) << d.error().text();
  EXPECT_FALSE(d->headless);
  EXPECT_DOUBLE_EQ(d->dt, 1.0 / 60);
  EXPECT_FALSE(d->frames);
  EXPECT_FALSE(d->seed);
  EXPECT_FALSE(d->online);
  EXPECT_EQ(d->window_width, 540);
  EXPECT_EQ(d->window_height, 960);
  EXPECT_TRUE(d->vsync);

  // These need command lines of their own: --online contradicts the --offline above, and
  // --screenshot and --no-vsync are refused together with --headless.
  EXPECT_EQ(parse_options({"--online", "--screenshot", "shot.png"})->online, true);
  EXPECT_FALSE(parse_options({"--no-vsync"})->vsync);
  EXPECT_TRUE(d->ad_fill_always);
  // The default is already true, so "never" is the case that proves the option is read.
  EXPECT_FALSE(parse_options({"--ad-fill", "never"})->ad_fill_always);
  EXPECT_TRUE(parse_options({"--ad-fill=always"})->ad_fill_always);
  EXPECT_TRUE(parse_options({"--help"})->help);
  EXPECT_TRUE(parse_options({"--version"})->version);
  EXPECT_EQ(parse_options({"--headless", "--record", "run.play"})->record, "run.play");
  EXPECT_EQ(d->record, "");
}

// The error is the whole message, compared exactly, so rewording a message in the parser means
// changing its row here.
struct BadCase {
  std::vector<std::string> args;
  const char* error;
};

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  const BadCase cases[] = {
      {{"--fly"}, "unknown option --fly"},
      {{"-h"}, "unknown option -h"},
      {{"Game"}, "unexpected argument 'Game'"},
      {{"--frames"}, "--frames wants a value"},
      {{"--frames", "ten"}, "--frames wants a whole number of frames, 0 or more, not 'ten'"},
      {{"--frames", "-1"}, "--frames wants a whole number of frames, 0 or more, not '-1'"},
      {{"--frames", "1.5"}, "--frames wants a whole number of frames, 0 or more, not '1.5'"},
      {{"--headless", "--dt", "0"}, "--dt must be more than 0 seconds"},
      {{"--headless", "--dt", "nan"}, "--dt wants a number of seconds, not 'nan'"},
      {{"--headless", "--dt", "\t0.02"}, "--dt wants a number of seconds, not '\\t0.02'"},
      {{"--headless", "--dt", "0x1p-6"}, "--dt wants a number of seconds, not '0x1p-6'"},
      {{"--frames", "\f10"}, "--frames wants a whole number of frames, 0 or more, not '\\u000c10'"},
      {{"--headless", "--dt", "1"}, "--dt must be at most 0.333 seconds (frame times are capped at 1/3 s)"},
      {{"--dt", "0.02"}, "--dt sets the frame time of headless runs: add --headless"},
      {{"--seed", "-3"}, "--seed wants a whole number, 0 or more, not '-3'"},
      {{"--seed", "18446744073709551616"},
       "--seed wants a whole number, 0 or more, not '18446744073709551616'"},
      {{"--window", "540"}, "--window wants WIDTHxHEIGHT in pixels (such as 540x960), not '540'"},
      {{"--window", "0x960"}, "--window wants WIDTHxHEIGHT in pixels (such as 540x960), not '0x960'"},
      {{"--window", "540x960x2"}, "--window wants WIDTHxHEIGHT in pixels (such as 540x960), not '540x960x2'"},
      {{"--script="}, "--script wants a file"},
      {{"--record="}, "--record wants a file"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--offline", "--online"}, "--offline and --online contradict each other"},
      {{"--ad-fill", "sometimes"}, "--ad-fill wants always or never, not 'sometimes'"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window: drop --headless"},
      {{"--headless", "--no-vsync"}, "--no-vsync is for windowed runs: drop --headless"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    auto r = parse_options(c.args);
    // ASSERT, because the next line reads error(), which a successful result does not have.
    ASSERT_FALSE(r) << joined;
    EXPECT_EQ(r.error().text(), c.error) << joined;
  }
}

// The one parser of numbers that options and play scripts share: a number is the whole word.
TEST(NumberText, OnlyWholeBase10WordsAreNumbers) {
  // The C library's strtol would take several of these, skipping leading white space and allowing
  // a plus sign. The range of -100 to 100 is wide enough that the form of the word is what gets
  // refused.
  for (const char* word : {"", " 5", "5 ", "+5", "\f5", "\t5", "0x10", "5a", "--5", "-"})
    EXPECT_FALSE(engine::parse_integer(word, -100, 100)) << '"' << word << '"';
  EXPECT_EQ(engine::parse_integer("-100", -100, 100), -100);
  EXPECT_FALSE(engine::parse_integer("101", -100, 100));
  // The digits alone are one more than INT64_MAX, so reading them first and negating afterwards
  // would overflow. Without the minus sign the same digits must fail, as the next line checks.
  EXPECT_EQ(engine::parse_integer("-9223372036854775808", INT64_MIN, 0), INT64_MIN);
  EXPECT_FALSE(engine::parse_integer("9223372036854775808", 0, INT64_MAX));
  EXPECT_EQ(engine::parse_unsigned("18446744073709551615"), UINT64_MAX);
  EXPECT_FALSE(engine::parse_unsigned("18446744073709551616"));
  // The value would be 0, but an unsigned number takes no sign at all.
  EXPECT_FALSE(engine::parse_unsigned("-0"));

  // strtod accepts inf, nan and hexadecimal floats, so these need refusing explicitly; 1e999 is
  // well formed but too large for a double.
  for (const char* word : {"", " 1", "1 ", "inf", "nan", "0x1p4", "1e999", "1.5.2", "\v1"})
    EXPECT_FALSE(engine::parse_number(word)) << '"' << word << '"';
  EXPECT_EQ(engine::parse_number("-2.5e-1"), -0.25);
  EXPECT_EQ(engine::parse_number(".5"), 0.5);
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
  EXPECT_FALSE(engine::parse_float("1e39"));
  EXPECT_EQ(engine::parse_float("-1e38"), -1e38f);
}

TEST(Options, UsageListsEveryOption) {
  std::string usage = engine::usage_text();
  // An option added to the parser must be added to this list by hand, or its absence from the
  // usage text goes unnoticed.
  for (const char* opt : {"--headless", "--dt", "--frames", "--script", "--scene", "--seed", "--data-dir",
                          "--offline", "--online", "--screenshot", "--fullscreen", "--no-vsync", "--window",
                          "--help", "--version", "--ad-fill", "--record"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
