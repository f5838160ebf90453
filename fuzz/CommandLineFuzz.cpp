// The command line of a task: any arguments, and every command written as arguments and read
// back.
#include "FuzzInput.h"
#include "unattended/CommandLine.h"

namespace {

using namespace kalvendo;

// The arguments that ask for `command`, in an order the input chooses.
std::vector<std::wstring> ArgumentsOf(const Command& command, unsigned order) {
  // An option and its value form one part, so the shuffle below can't separate them. Options at
  // their default are left out, and the parser has to supply them again.
  std::vector<std::vector<std::wstring>> parts = {{L"/copy", command.procedure}};
  if (!command.logFile.empty()) parts.push_back({L"-LOG", command.logFile});
  // Tests presence, not value: a keep of 0 is written out, while 0 retries below count as the
  // default.
  if (command.keep) parts.push_back({L"/Keep", std::to_wstring(*command.keep)});
  if (command.retries) parts.push_back({L"/retry", std::to_wstring(command.retries)});
  if (command.waitSeconds != Command::kDefaultWaitSeconds) {
    parts.push_back({L"/wait", std::to_wstring(command.waitSeconds)});
  }
  if (!command.reportEvent) parts.push_back({L"/NoEvent"});
  std::vector<std::wstring> arguments;
  while (!parts.empty()) {
    // Reads `order` as digits of shrinking base, one per pick. With 3 parts and order 5, 5 % 3
    // takes the third, 5 / 3 leaves 1, which takes the second of the two left, then the first. The
    // division must come before the erase, which changes the size.
    const std::size_t next = order % parts.size();
    order /= static_cast<unsigned>(parts.size());
    arguments.insert(arguments.end(), parts[next].begin(), parts[next].end());
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(next));
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Numbers numbers(data, size);
  const auto order = numbers.Next<std::uint32_t>();
  const std::vector<std::wstring> arguments = fuzz::TextsOf(numbers.Rest(), numbers.RestSize());
  // The result is dropped: the call only has to survive any arguments.
  static_cast<void>(AsksForNoWindow(arguments));
  const Command command = ParseCommandLine(arguments);
  if (command.action != Command::Action::kCopy) {
    // What only a copy takes is never set for anything else.
    KALVENDO_FUZZ_EXPECT(command.logFile.empty() && !command.keep && command.retries == 0 &&
                         command.waitSeconds == Command::kDefaultWaitSeconds &&
                         command.reportEvent);
    return 0;
  }
  KALVENDO_FUZZ_EXPECT(!command.procedure.empty());
  KALVENDO_FUZZ_EXPECT(!command.keep || (*command.keep >= 0 && *command.keep <= 99));
  KALVENDO_FUZZ_EXPECT(command.retries >= 0 && command.retries <= 100);
  KALVENDO_FUZZ_EXPECT(command.waitSeconds >= 1 && command.waitSeconds <= 3600);
  // Compares the whole command, so a lost option or a dependence on argument order shows up here.
  KALVENDO_FUZZ_EXPECT(ParseCommandLine(ArgumentsOf(command, order)) == command);
  return 0;
}
