/*
 * One thread holds the lock of a destination while the test's own thread tries the same file under
 * other spellings, which must fail, and a second file, which must succeed. Two signals keep the
 * attempts inside the time the lock is held.
 */
#include "copy/DestinationLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <thread>

#include "support/TempFolder.h"
#include "support/Waiting.h"

namespace kalvendo {
namespace {

using test::CurrentFolder;
using test::TempFolder;

TEST(DestinationLockTest, OneLockForEverySpellingOfADestination) {
  TempFolder temp;
  const std::wstring destination = temp / L"kopija.gdb";
  test::Signal held;
  test::Signal done;
  std::thread other([&] {
    DestinationLock lock(destination);
    EXPECT_TRUE(lock.TryTake());
    held.Give();
    EXPECT_TRUE(done.Await());
  });
  EXPECT_TRUE(held.Await());

  std::wstring capitals = destination;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), ::towupper);
  std::wstring slashes = destination;
  std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
  // The bare and "sub\\.." spellings are relative, so they reach the destination only from this
  // folder.
  CurrentFolder current(temp.Path());
  const std::pair<std::wstring, bool> cases[] = {
      {destination, false},
      {capitals, false},
      {slashes, false},
      {L"kopija.gdb", false},
      {L"sub\\..\\kopija.gdb", false},
      {temp / L"druga.gdb", true},
  };
  for (const auto& [spelling, free] : cases) {
    DestinationLock lock(spelling);
    EXPECT_EQ(lock.TryTake(), free) << testing::PrintToString(spelling);
  }
  // Must come before the join, as the other thread keeps its lock until this signal.
  done.Give();
  other.join();
  DestinationLock lock(destination);
  EXPECT_TRUE(lock.TryTake()) << "the lock stays held after its copy";
}

}  // namespace
}  // namespace kalvendo
