#include "unattended/EventLog.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace kalvendo {
namespace {

TEST(EventLogTest, EveryRunThatMadeNoCopyIsAnErrorAndALostLogAWarning) {
  // Walked over every outcome a run can end in, so that a new one without an event shows here.
  for (const Outcome& row : Outcomes()) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.meaning)));
    const auto event = EventOf(row.code);
    switch (row.code) {
      case ExitCode::kDone:
      case ExitCode::kWrongArguments:  // no procedure was run
      case ExitCode::kNotStarted:      // the companion's, which writes none
        EXPECT_FALSE(event);
        break;
      case ExitCode::kLogNotWritten:
        ASSERT_TRUE(event);
        EXPECT_EQ(event->type, EVENTLOG_WARNING_TYPE);
        break;
      default:
        ASSERT_TRUE(event);
        EXPECT_EQ(event->type, EVENTLOG_ERROR_TYPE);
    }
    // The event's id names its text in the message table with the severity of its type.
    if (event) {
      EXPECT_EQ(event->id >> 30, event->type == EVENTLOG_ERROR_TYPE ? 3u : 2u);
    }
  }
}

}  // namespace
}  // namespace kalvendo
