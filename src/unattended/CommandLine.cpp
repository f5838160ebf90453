#include "unattended/CommandLine.h"

#include <windows.h>

#include <cstdlib>
#include <optional>

namespace kalvendo {

namespace {

bool IsSwitch(const std::wstring& argument, const wchar_t* name) {
  if (argument.size() < 2 || (argument[0] != L'/' && argument[0] != L'-')) return false;
  return ::CompareStringOrdinal(argument.c_str() + 1, static_cast<int>(argument.size() - 1), name,
                                -1, TRUE) == CSTR_EQUAL;
}

// The argument after a switch that takes one; nothing when it is missing or empty.
std::optional<std::wstring> ValueAfter(const std::vector<std::wstring>& arguments,
                                       std::size_t& at) {
  if (at + 1 >= arguments.size() || arguments[at + 1].empty()) return std::nullopt;
  return arguments[++at];
}

}  // namespace

std::vector<std::wstring> CommandLineArguments() {
  if (__wargv == nullptr || __argc < 2) return {};
  return std::vector<std::wstring>(__wargv + 1, __wargv + __argc);
}

bool AsksForNoWindow(const std::vector<std::wstring>& arguments) {
  return !arguments.empty() && !arguments.front().empty() &&
         (arguments.front().front() == L'/' || arguments.front().front() == L'-');
}

Command ParseCommandLine(const std::vector<std::wstring>& arguments) {
  Command wrong;
  Command command;
  bool actionGiven = false;
  bool logGiven = false;
  for (const std::wstring& argument : arguments) {
    if (IsSwitch(argument, L"?")) return Command{Command::Action::kUsage, {}, {}};
  }
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::wstring& argument = arguments[at];
    if (IsSwitch(argument, L"copy") && !actionGiven) {
      const auto name = ValueAfter(arguments, at);
      if (!name) return wrong;
      command.action = Command::Action::kCopy;
      command.procedure = *name;
      actionGiven = true;
    } else if (IsSwitch(argument, L"list") && !actionGiven) {
      command.action = Command::Action::kList;
      actionGiven = true;
    } else if (IsSwitch(argument, L"log") && !logGiven) {
      const auto file = ValueAfter(arguments, at);
      if (!file) return wrong;
      command.logFile = *file;
      logGiven = true;
    } else {
      return wrong;
    }
  }
  // A log is kept of copies only.
  if (!actionGiven || (logGiven && command.action != Command::Action::kCopy)) return wrong;
  return command;
}

}  // namespace kalvendo
