#include "unattended/RunLog.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "unattended/LogLine.h"

namespace kalvendo {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TEST(RunLogTest, ALineHoldsTheLocalTimeProcedureOutcomeAndMessage) {
  const CalendarTime time{2025, 3, 7, 2, 5, 9};
  EXPECT_EQ(LogLine(time, L"Dnevna baza", L"copied", L"Kopiranje ja zavrseno!"),
            L"2025-03-07 02:05:09\tDnevna baza\tcopied\tKopiranje ja zavrseno!");
  // A name given with a tab or a line end in it stays within its field.
  EXPECT_EQ(LogLine(time, L"a\tb\r\nc", L"no-such-procedure", L"x\ny"),
            L"2025-03-07 02:05:09\ta b  c\tno-such-procedure\tx y");
}

TEST(RunLogTest, AppendsUtf8LinesAfterAByteOrderMarkAtTheStart) {
  const TempFolder temp;
  const std::wstring log = temp / L"kalvendo.log";
  ASSERT_TRUE(AppendToLog(log, L"first \u0160ifarnik"));
  ASSERT_TRUE(AppendToLog(log, L"second"));
  EXPECT_EQ(ReadBytes(log),
            "\xEF\xBB\xBF"
            "first \xC5\xA0ifarnik\r\nsecond\r\n");

  const std::wstring existing = temp / L"existing.log";
  WriteBytes(existing, "earlier line\r\n");
  ASSERT_TRUE(AppendToLog(existing, L"next"));
  EXPECT_EQ(ReadBytes(existing), "earlier line\r\nnext\r\n");
}

TEST(RunLogTest, RunsThatLogAtOnceEachWriteTheirWholeLineAfterOneByteOrderMark) {
  // Ten scheduled copies that end at the same moment, onto a log that none of them finds there.
  constexpr int kRuns = 10;
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const TempFolder temp;
    const std::wstring log = temp / L"kalvendo.log";
    std::vector<char> written(kRuns);  // one per thread, no two in one byte
    {
      std::vector<std::jthread> runs;
      runs.reserve(kRuns);
      for (int run = 0; run < kRuns; ++run) {
        runs.emplace_back([&, run] {
          written[static_cast<std::size_t>(run)] =
              AppendToLog(log, L"run " + std::to_wstring(run)) ? 1 : 0;
        });
      }
    }
    std::multiset<std::string> lines;
    std::istringstream text(ReadBytes(log));
    std::string first;
    ASSERT_TRUE(std::getline(text, first));
    ASSERT_TRUE(first.starts_with("\xEF\xBB\xBF")) << "no byte order mark first";
    lines.insert(first.substr(3));
    for (std::string line; std::getline(text, line);) lines.insert(line);
    std::multiset<std::string> runs;
    for (int run = 0; run < kRuns; ++run) {
      EXPECT_TRUE(written[static_cast<std::size_t>(run)]) << "run " << run << " said it failed";
      runs.insert("run " + std::to_string(run) + "\r");
    }
    EXPECT_EQ(lines, runs);
  }
}

TEST(RunLogTest, ALogThatCannotBeWrittenIsReported) {
  const TempFolder temp;
  for (const std::wstring& path : {temp.Path(), temp / L"missing\\kalvendo.log", std::wstring()}) {
    SCOPED_TRACE(testing::PrintToString(path));
    EXPECT_FALSE(AppendToLog(path, L"line"));
  }
  EXPECT_TRUE(temp.Names().empty());
}

}  // namespace
}  // namespace kalvendo
