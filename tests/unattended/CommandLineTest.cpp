/*
 * Runs tables of argument lists, without the program's name, through ParseCommandLine and
 * AsksForNoWindow. The two judge separately: "/bogus" runs without a window and still parses as
 * wrong arguments.
 */
#include "unattended/CommandLine.h"

#include <gtest/gtest.h>

namespace kalvendo {

// Stands outside the unnamed namespace because googletest looks it up in the namespace of Command,
// and that lookup doesn't see into an unnamed one.
void PrintTo(const Command& command, std::ostream* out) {
  *out << "action " << static_cast<int>(command.action) << ", procedure "
       << testing::PrintToString(command.procedure) << ", log "
       << testing::PrintToString(command.logFile);
}

namespace {

using Action = Command::Action;

// A request for help wins even beside an unknown switch. Otherwise a repeated switch, a missing or
// empty value, a stray argument or a log without a copy makes the whole line wrong.
TEST(CommandLineTest, ReadsTheSwitchesAsWindowsToolsDo) {
  // Wrong lines carry no procedure or log, even where a valid name was read before the error, as
  // in "/copy x extra".
  const Command wrong{Action::kWrongArguments, {}, {}};
  const Command usage{Action::kUsage, {}, {}};
  const Command list{Action::kList, {}, {}};
  const struct {
    std::vector<std::wstring> arguments;
    Command expected;
  } cases[] = {
      {{L"/copy", L"Dnevna baza"}, {Action::kCopy, L"Dnevna baza", {}}},
      {{L"/COPY", L"x"}, {Action::kCopy, L"x", {}}},
      {{L"-Copy", L"x"}, {Action::kCopy, L"x", {}}},
      {{L"/copy", L"x", L"/log", L"C:\\logs\\k.log"}, {Action::kCopy, L"x", L"C:\\logs\\k.log"}},
      {{L"/Log", L"k.log", L"/copy", L"x"}, {Action::kCopy, L"x", L"k.log"}},
      // The name is taken as it stands, blanks and switch-like text included.
      {{L"/copy", L" -list "}, {Action::kCopy, L" -list ", {}}},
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
  };
  for (const auto& [arguments, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(ParseCommandLine(arguments), expected);
  }
}

// The first argument decides, by its leading slash or dash and not by being a known switch. A path
// in front of "/copy x" therefore still opens the window, as does an empty list.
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
