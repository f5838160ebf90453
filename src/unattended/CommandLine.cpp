#include "unattended/CommandLine.h"

#include <optional>

#include "win/SystemText.h"

namespace kalvendo {

namespace {

bool IsSwitch(const std::wstring& argument, const wchar_t* name) {
  if (argument.size() < 2 || (argument[0] != L'/' && argument[0] != L'-')) return false;
  return SameTextIgnoringCase(std::wstring_view(argument).substr(1), name);
}

// The argument after a switch that takes one; nothing when it is missing or empty.
std::optional<std::wstring> ValueAfter(const std::vector<std::wstring>& arguments,
                                       std::size_t& at) {
  if (at + 1 >= arguments.size() || arguments[at + 1].empty()) return std::nullopt;
  return arguments[++at];
}

// The number after a switch, decimal digits alone, from `least` to `most`; nothing otherwise.
std::optional<int> NumberAfter(const std::vector<std::wstring>& arguments, std::size_t& at,
                               int least, int most) {
  const auto text = ValueAfter(arguments, at);
  if (!text || text->size() > 4) return std::nullopt;
  int number = 0;
  for (const wchar_t c : *text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    number = number * 10 + (c - L'0');
  }
  if (number < least || number > most) return std::nullopt;
  return number;
}

}  // namespace

bool AsksForNoWindow(const std::vector<std::wstring>& arguments) {
  return !arguments.empty() && !arguments.front().empty() &&
         (arguments.front().front() == L'/' || arguments.front().front() == L'-');
}

Command ParseCommandLine(const std::vector<std::wstring>& arguments) {
  // A command made of nothing says "wrong arguments".
  const auto wrong = [] { return Command{}; };
  Command command;
  bool actionGiven = false;
  bool logGiven = false;
  bool retryGiven = false;
  bool waitGiven = false;
  bool copyOnly = false;  // a switch given that only a copy takes
  for (const std::wstring& argument : arguments) {
    if (IsSwitch(argument, L"?")) {
      Command usage;
      usage.action = Command::Action::kUsage;
      return usage;
    }
  }
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::wstring& argument = arguments[at];
    if (IsSwitch(argument, L"copy") && !actionGiven) {
      const auto name = ValueAfter(arguments, at);
      if (!name) return wrong();
      command.action = Command::Action::kCopy;
      command.procedure = *name;
      actionGiven = true;
    } else if (IsSwitch(argument, L"list") && !actionGiven) {
      command.action = Command::Action::kList;
      actionGiven = true;
    } else if (IsSwitch(argument, L"log") && !logGiven) {
      const auto file = ValueAfter(arguments, at);
      if (!file) return wrong();
      command.logFile = *file;
      logGiven = copyOnly = true;
    } else if (IsSwitch(argument, L"keep") && !command.keep) {
      command.keep = NumberAfter(arguments, at, 0, Command::kMostVersions);
      if (!command.keep) return wrong();
      copyOnly = true;
    } else if (IsSwitch(argument, L"retry") && !retryGiven) {
      const auto retries = NumberAfter(arguments, at, 0, Command::kMostRetries);
      if (!retries) return wrong();
      command.retries = *retries;
      retryGiven = copyOnly = true;
    } else if (IsSwitch(argument, L"wait") && !waitGiven) {
      const auto seconds = NumberAfter(arguments, at, 1, Command::kLongestWaitSeconds);
      if (!seconds) return wrong();
      command.waitSeconds = *seconds;
      waitGiven = copyOnly = true;
    } else if (IsSwitch(argument, L"noevent") && command.reportEvent) {
      command.reportEvent = false;
      copyOnly = true;
    } else {
      return wrong();
    }
  }
  // A log, versions, retries and the event are of copies only.
  if (!actionGiven || (copyOnly && command.action != Command::Action::kCopy)) return wrong();
  return command;
}

}  // namespace kalvendo
