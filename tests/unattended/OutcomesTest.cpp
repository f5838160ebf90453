#include "unattended/Outcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace kalvendo {
namespace {

// The README's path as this program reaches it: under Wine a Linux path is on drive Z:.
std::wstring ReadmePath() {
  std::string path = KALVENDO_README;
  if (path.starts_with("/")) {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  return std::wstring(path.begin(), path.end());
}

// The words in backticks of each row of the README's table of exit codes, by code.
std::map<int, std::set<std::string>> ReadmeWords() {
  std::istringstream readme(test::ReadBytes(ReadmePath()));
  std::map<int, std::set<std::string>> words;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("| Exit code | Outcome (word in the log) |")) {
      inTable = true;
      continue;
    }
    if (!inTable || line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) break;
    const int code = std::stoi(line.substr(2));
    const auto columnEnd = line.find(" | ", line.find(" | ") + 3);
    const std::string column = line.substr(0, columnEnd);
    auto& row = words[code];
    for (auto at = column.find('`'); at != std::string::npos; at = column.find('`', at)) {
      const auto end = column.find('`', at + 1);
      row.insert(column.substr(at + 1, end - at - 1));
      at = end + 1;
    }
  }
  return words;
}

TEST(OutcomesTest, TheReadmesTableOfExitCodesIsTheProgramsOwn) {
  std::map<int, std::set<std::string>> program;
  for (const Outcome& outcome : Outcomes()) {
    auto& row = program[static_cast<int>(outcome.code)];
    if (!outcome.word.empty()) row.insert(std::string(outcome.word.begin(), outcome.word.end()));
  }
  const auto readme = ReadmeWords();
  ASSERT_FALSE(readme.empty()) << "no table of exit codes in the README";
  EXPECT_EQ(readme, program);
}

TEST(OutcomesTest, EveryCopyOutcomeHasItsOwnWord) {
  // A source that could not be read is logged as the copy's failure it is.
  std::set<std::wstring_view> words;
  for (std::size_t at = 0; at < kCopyOutcomeCount; ++at) {
    const auto outcome = static_cast<CopyOutcome>(at);
    if (outcome != CopyOutcome::kSourceUnreadable) {
      words.insert(OutcomeOf(FromCopy(outcome)).word);
    }
  }
  EXPECT_EQ(words.size(), kCopyOutcomeCount - 1);
  EXPECT_EQ(FromCopy(CopyOutcome::kSourceUnreadable), RunOutcome::kCopyFailed);
}

TEST(OutcomesTest, OnlyACopyEndsInZero) {
  // Every outcome has its own row, and none but the copy passes for a clean run: a new outcome
  // without a row of its own cannot end in 0.
  for (std::size_t at = 0; at < kRunOutcomeCount; ++at) {
    const auto outcome = static_cast<RunOutcome>(at);
    const Outcome& row = OutcomeOf(outcome);
    EXPECT_EQ(row.outcome, outcome) << at;
    EXPECT_EQ(row.code == ExitCode::kDone, outcome == RunOutcome::kCopied)
        << "outcome " << at << " ends in " << static_cast<int>(row.code);
  }
  EXPECT_EQ(Outcomes().size(), kRunOutcomeCount);
  // A value outside the copy's outcomes is a failure.
  EXPECT_EQ(FromCopy(static_cast<CopyOutcome>(kCopyOutcomeCount)), RunOutcome::kCopyFailed);
}

}  // namespace
}  // namespace kalvendo
