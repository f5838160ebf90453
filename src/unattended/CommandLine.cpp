#include "unattended/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <optional>

#include "win/Text.h"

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

std::vector<std::wstring> CommandLineArguments(const wchar_t* argumentsText) {
  // Without arguments the program is its window, and shell32 is not even loaded.
  if (argumentsText == nullptr || TrimControls(argumentsText).empty()) return {};
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> split(
      ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
  if (!split || count < 2) return {};
  return std::vector<std::wstring>(split.get() + 1, split.get() + count);
}

Command ParseCommandLine(const std::vector<std::wstring>& arguments) {
  const Command wrong;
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
