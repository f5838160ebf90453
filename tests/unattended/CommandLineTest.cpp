/*
 * Checks how a list of arguments becomes a Command, and when such a list means a run without a
 * window. Both tests walk a table of argument lists with the expected answers. The helpers build
 * the expected Command from its defaults, so a row spells out just what its switches change, and
 * PrintTo turns a Command into words when a comparison fails. Both functions get plain vectors of
 * strings, so no process is started and rows don't influence one another.
 */
#include "unattended/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace kalvendo {

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Command: inside the unnamed namespace below it would not be found. An empty keep prints as
// "stored", which tells it from a keep of 0 in a failure message.
void PrintTo(const Command& command, std::ostream* out) {
  *out << "action " << static_cast<int>(command.action) << ", procedure "
       << testing::PrintToString(command.procedure) << ", log "
       << testing::PrintToString(command.logFile) << ", keep "
       << (command.keep ? std::to_string(*command.keep) : "stored") << ", retries "
       << command.retries << ", wait " << command.waitSeconds << ", event " << command.reportEvent;
}

namespace {

using Action = Command::Action;

// Leaves the other fields at their defaults, so a comparison also notices a leftover from a
// rejected argument.
Command Only(Action action) {
  Command command;
  command.action = action;
  return command;
}

// The default arguments stand for switches that were not given. An empty keep means no /keep at
// all, which differs from /keep 0: CopyOf(L"x", {}, 0, 100, 30) expects keep 0, 100 retries and a
// wait of 30 seconds.
Command CopyOf(std::wstring procedure, std::wstring logFile = {}, std::optional<int> keep = {},
               int retries = 0, int waitSeconds = Command::kDefaultWaitSeconds,
               bool reportEvent = true) {
  Command command;
  command.action = Action::kCopy;
  command.procedure = std::move(procedure);
  command.logFile = std::move(logFile);
  command.keep = keep;
  command.retries = retries;
  command.waitSeconds = waitSeconds;
  command.reportEvent = reportEvent;
  return command;
}

TEST(CommandLineTest, ReadsTheSwitchesAsWindowsToolsDo) {
  const Command wrong = Only(Action::kWrongArguments);
  const Command usage = Only(Action::kUsage);
  const Command list = Only(Action::kList);
  // The numeric rows sit on both sides of the limits: keep takes 0 and 99 but not 100, retry takes
  // 100 but not 101, wait takes 3600 but neither 0 nor 3601. A request for usage wins over other
  // mistakes, so /bogus with /? is usage while /bogus alone is wrong.
  const struct {
    std::vector<std::wstring> arguments;
    Command expected;
  } cases[] = {
      {{L"/copy", L"Dnevna baza"}, CopyOf(L"Dnevna baza")},
      {{L"/COPY", L"x"}, CopyOf(L"x")},
      {{L"-Copy", L"x"}, CopyOf(L"x")},
      {{L"/copy", L"x", L"/log", L"C:\\logs\\k.log"}, CopyOf(L"x", L"C:\\logs\\k.log")},
      {{L"/Log", L"k.log", L"/copy", L"x"}, CopyOf(L"x", L"k.log")},
      // The name is taken as it stands, blanks and switch-like text included.
      {{L"/copy", L" -list "}, CopyOf(L" -list ")},
      {{L"/list"}, list},
      {{L"-LIST"}, list},
      {{L"/?"}, usage},
      {{L"-?"}, usage},
      {{L"/copy", L"x", L"/?"}, usage},
      {{L"/bogus", L"/?"}, usage},
      {{L"/copy"}, wrong},
      {{L"/copy", L""}, wrong},
      {{L"/copy", L"x", L"/log"}, wrong},
      {{L"/copy", L"x", L"/log", L""}, wrong},
      {{L"/copy", L"x", L"/copy", L"y"}, wrong},
      {{L"/copy", L"x", L"/log", L"a", L"/log", L"b"}, wrong},
      {{L"/copy", L"x", L"/list"}, wrong},
      {{L"/list", L"/log", L"k.log"}, wrong},
      {{L"/log", L"k.log"}, wrong},
      {{L"/copy", L"x", L"extra"}, wrong},
      {{L"copy", L"x"}, wrong},
      {{L"/copyx", L"x"}, wrong},
      {{L"/"}, wrong},
      {{L"/bogus"}, wrong},
      {{L""}, wrong},
      // Versions kept and retries, of a copy only, with numbers in their ranges.
      {{L"/copy", L"x", L"/keep", L"7", L"/retry", L"5"}, CopyOf(L"x", {}, 7, 5)},
      {{L"/wait", L"30", L"-RETRY", L"100", L"/copy", L"x", L"/keep", L"0"},
       CopyOf(L"x", {}, 0, 100, 30)},
      {{L"/copy", L"x", L"/keep", L"99", L"/wait", L"3600"}, CopyOf(L"x", {}, 99, 0, 3600)},
      {{L"/copy", L"x", L"/keep", L"100"}, wrong},
      {{L"/copy", L"x", L"/keep", L"1000"}, wrong},
      {{L"/copy", L"x", L"/keep", L"-1"}, wrong},
      {{L"/copy", L"x", L"/keep"}, wrong},
      {{L"/copy", L"x", L"/retry", L"-1"}, wrong},
      {{L"/copy", L"x", L"/retry", L"x"}, wrong},
      {{L"/copy", L"x", L"/retry", L"101"}, wrong},
      {{L"/copy", L"x", L"/retry", L"+5"}, wrong},
      {{L"/copy", L"x", L"/retry", L" 5"}, wrong},
      {{L"/copy", L"x", L"/wait"}, wrong},
      {{L"/copy", L"x", L"/wait", L"0"}, wrong},
      {{L"/copy", L"x", L"/wait", L"3601"}, wrong},
      {{L"/copy", L"x", L"/retry", L"1", L"/retry", L"2"}, wrong},
      {{L"/list", L"/keep", L"3"}, wrong},
      {{L"/retry", L"3"}, wrong},
      // No event in the Application log, of a copy only.
      {{L"/copy", L"x", L"/NOEVENT"}, CopyOf(L"x", {}, {}, 0, Command::kDefaultWaitSeconds, false)},
      {{L"-noevent", L"/copy", L"x", L"/keep", L"2"},
       CopyOf(L"x", {}, 2, 0, Command::kDefaultWaitSeconds, false)},
      {{L"/copy", L"x", L"/noevent", L"/noevent"}, wrong},
      {{L"/list", L"/noevent"}, wrong},
      {{L"/noevent"}, wrong},
  };
  for (const auto& [arguments, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(ParseCommandLine(arguments), expected);
  }
}

// Only the first argument decides, and it need not be a valid switch: /bogus counts too. An empty
// list and an empty first string must both be answered without reading a first character.
TEST(CommandLineTest, OnlyASwitchFirstAsksForNoWindow) {
  const struct {
    std::vector<std::wstring> arguments;
    bool noWindow;
  } cases[] = {
      {{}, false},
      {{L"/copy", L"x"}, true},
      {{L"-list"}, true},
      {{L"/?"}, true},
      {{L"/bogus"}, true},
      // A file dropped onto the program, or a path a shortcut passes.
      {{L"C:\\Baze\\dnevna.gdb"}, false},
      {{L"dnevna.gdb", L"/copy", L"x"}, false},
      {{L""}, false},
  };
  for (const auto& [arguments, noWindow] : cases) {
    EXPECT_EQ(AsksForNoWindow(arguments), noWindow) << testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace kalvendo
