#include "copy/DestinationMutex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <thread>

#include "support/Links.h"
#include "support/LinuxSide.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"
#include "win/FileSystem.h"

namespace kalvendo {
namespace {

using test::CurrentFolder;
using test::TempFolder;

// Holds the lock of `destination` on a thread of its own until Release().
class OtherCopy {
 public:
  explicit OtherCopy(const std::wstring& destination) {
    thread_ = std::thread([this, destination] {
      DestinationMutex lock(destination);
      taken_ = lock.TryTake();
      held_.Give();
      EXPECT_TRUE(done_.Await());
    });
    EXPECT_TRUE(held_.Await());
    EXPECT_TRUE(taken_) << "the other copy could not take the lock";
  }
  ~OtherCopy() { Release(); }
  void Release() {
    done_.Give();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
  test::Signal held_;
  test::Signal done_;
  bool taken_ = false;
};

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), ::towupper);
  return text;
}

TEST(DestinationMutexTest, OneLockForEverySpellingOfADestination) {
  // However the path is written, and whatever names the file system gives the folder: its 8.3
  // name, another drive letter, a link to it, the "\\?\" and "\\.\" forms.
  TempFolder temp;
  const std::wstring folder = temp / L"dugacak naziv foldera\\";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring destination = folder + L"kopija-\u0161.gdb";
  std::wstring slashes = destination;
  std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
  wchar_t shortFolder[MAX_PATH] = {};
  ASSERT_NE(::GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
  ASSERT_NE(std::wstring(shortFolder), folder) << "no 8.3 name to try";
  const test::DriveLetter drive(folder);
  ASSERT_NE(drive.Letter(), 0);
  const test::SymbolicLink link(temp / L"veza", folder, true);
  ASSERT_TRUE(link.Made());
  const std::wstring full = LongPathForm(destination);

  OtherCopy other(destination);
  CurrentFolder current(folder);
  std::vector<std::pair<std::wstring, bool>> cases = {
      {destination, false},
      {L"KOPIJA-\u0160.GDB", false},
      {Upper(slashes), false},
      {L"kopija-\u0161.gdb", false},
      {L"..\\dugacak naziv foldera\\kopija-\u0161.gdb", false},
      {std::wstring(shortFolder) + L"kopija-\u0161.gdb", false},
      {drive.Root() + L"kopija-\u0161.gdb", false},
      {temp / L"veza\\kopija-\u0161.gdb", false},
      {full, false},
      {L"\\\\.\\" + full.substr(4), false},
      {folder + L"druga.gdb", true},
      {temp / L"kopija-\u0161.gdb", true},
  };
  if (test::UnderWine()) cases.emplace_back(L"\\\\?\\unix" + test::LinuxPath(destination), false);
  for (auto& [spelling, free] : cases) {
    if (spelling.starts_with(L"\\\\?\\unix/")) {
      std::replace(spelling.begin(), spelling.end(), L'/', L'\\');
    }
    DestinationMutex lock(spelling);
    EXPECT_EQ(lock.TryTake(), free) << testing::PrintToString(spelling);
  }
  other.Release();
  DestinationMutex lock(destination);
  EXPECT_TRUE(lock.TryTake()) << "the lock stays held after its copy";
}

TEST(DestinationMutexTest, ALockIsLetGoWhenItsCopyEndsOnItsThread) {
  // A lock taken and let go while another of the same destination stays open on that thread, and
  // a copy whose thread ended while it held the lock: either way the next copy takes it.
  TempFolder temp;
  const std::wstring destination = temp / L"kopija.gdb";
  DestinationMutex open(destination);
  {
    DestinationMutex taken(destination);
    ASSERT_TRUE(taken.TryTake());
  }
  bool takenElsewhere = false;
  std::thread([&] { takenElsewhere = DestinationMutex(destination).TryTake(); }).join();
  EXPECT_TRUE(takenElsewhere) << "a lock let go on one thread is still held";

  std::thread([&] {
    // Taken, and its thread ends with it held: the mutex is abandoned.
    auto* leaked = new DestinationMutex(destination);
    EXPECT_TRUE(leaked->TryTake());
  }).join();
  DestinationMutex next(destination);
  EXPECT_TRUE(next.TryTake()) << "a lock whose holder died is never taken again";
}

TEST(DestinationMutexTest, ACopyThatMakesTheFolderMeetsTheCopiesThatFindItMade) {
  // The first copy names its lock for the folder above the missing one; once it has made the
  // folder, a copy that starts then names its lock for the new folder. The first holds both.
  TempFolder temp;
  const std::wstring destination = temp / L"nova\\kopija.gdb";
  DestinationMutex first(destination);
  ASSERT_TRUE(first.TryTake());
  ASSERT_TRUE(::CreateDirectoryW((temp / L"nova").c_str(), nullptr));
  first.FollowNewFolders(destination);
  ASSERT_TRUE(first.TryTake());
  bool taken = true;
  std::thread([&] { taken = DestinationMutex(destination).TryTake(); }).join();
  EXPECT_FALSE(taken) << "a copy that found the folder made did not wait";
}

}  // namespace
}  // namespace kalvendo
