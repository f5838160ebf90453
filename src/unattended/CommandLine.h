#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kalvendo {

// What the program is asked to do when it is started with arguments. The arguments are read here
// alone, asking nothing of the system but how it compares texts (SystemText.h).
struct Command {
  enum class Action { kCopy, kList, kUsage, kWrongArguments };

  Action action = Action::kWrongArguments;
  std::wstring procedure;  // kCopy: the procedure's name as given
  std::wstring logFile;    // kCopy: the file a line is appended to; empty for none
  // kCopy: the versions to keep in place of the procedure's stored count ("/keep N").
  std::optional<int> keep;
  // kCopy: how many times more a copy whose source changed or could not be read is tried
  // ("/retry N"), each once the source has been still for `waitSeconds` ("/wait S").
  int retries = 0;
  int waitSeconds = kDefaultWaitSeconds;
  // kCopy: whether a run that made no copy, or could not write its log, writes its event to the
  // Application log ("/noevent" says no).
  bool reportEvent = true;

  static constexpr int kMostVersions = 99;
  static constexpr int kMostRetries = 100;
  static constexpr int kDefaultWaitSeconds = 10;
  static constexpr int kLongestWaitSeconds = 3600;

  friend bool operator==(const Command&, const Command&) = default;
};

// Whether the arguments ask for the program with no window: the first of them begins with "/" or
// "-". Anything else (a file dropped onto the program, a shortcut that passes a path) opens the
// window, as the program that read no command line did.
bool AsksForNoWindow(const std::vector<std::wstring>& arguments);

// Reads the arguments. Switches begin with "/" or "-", and their letter case does not matter:
// "/copy <name>" with any of "/log <file>", "/keep <0-99>", "/retry <0-100>", "/wait <1-3600>"
// and "/noevent" in any order, "/list", or "/?" (which wins over everything else). The argument
// after /copy or /log is taken as it stands; a number is decimal digits alone. Anything else, a
// switch given twice, a name or file missing or empty, or a number missing or out of its range, is
// kWrongArguments.
Command ParseCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace kalvendo
