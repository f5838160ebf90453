#include "copy/Leftovers.h"

#include <gtest/gtest.h>

#include "CopyFixtures.h"
#include "copy/CopyNames.h"
#include "copy/Landing.h"
#include "support/TempFolder.h"

namespace kalvendo {
namespace {

using test::CopyProcess;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Answers the same for every process.
class FixedLookup : public ProcessLookup {
 public:
  explicit FixedLookup(ProcessState state) : state_(state) {}
  ProcessState StateOf(DWORD, ULONGLONG) const override { return state_; }

 private:
  ProcessState state_;
};

class LeftoversTest : public testing::Test {
 protected:
  // The folder as the system resolves it, as a copy into it finds it.
  std::wstring Folder() { return FindLanding(temp_ / L"kopija.gdb")->folder; }

  std::wstring Plant(const std::wstring& name, const std::string& data) {
    WriteBytes(temp_ / name, data);
    return name;
  }

  TempFolder temp_;
  const CopyMaker other_{ThisProcess().computer, 0x4242, 0x1d9f3c2b4a5e6f7};
};

TEST_F(LeftoversTest, OnlyFilesOfAProcessKnownToHaveEndedAreTouched) {
  // A copy that died before the replace, one that died between the two renames, and one that died
  // after the replacement went through.
  const struct {
    ProcessState state;
    std::vector<std::wstring> staying;
  } cases[] = {
      {ProcessState::kEnded, {L"between.gdb", L"whole.gdb"}},
      {ProcessState::kRunning, {}},
      // A process that cannot be asked may be a copy that still runs.
      {ProcessState::kUnknown, {}},
  };
  for (const auto& [state, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(state));
    TempFolder temp;
    const auto plant = [&](const std::wstring& name, const std::string& data) {
      WriteBytes(temp / name, data);
      return name;
    };
    std::vector<std::wstring> all = {
        plant(TemporaryName(other_, 1), "part of the new data"),
        plant(TemporaryName(other_, 2), "new data"),
        plant(BackupName(other_, 2, L"between.gdb"), "old data of between.gdb"),
        plant(BackupName(other_, 3, L"whole.gdb"), "old data of whole.gdb"),
        plant(L"whole.gdb", "new data of whole.gdb"),
    };
    std::sort(all.begin(), all.end());
    RemoveLeftovers(FindLanding(temp / L"x")->folder, FixedLookup(state));
    if (state == ProcessState::kEnded) {
      EXPECT_EQ(temp.Names(), expected);
      EXPECT_EQ(ReadBytes(temp / L"between.gdb"), "old data of between.gdb");
      EXPECT_EQ(ReadBytes(temp / L"whole.gdb"), "new data of whole.gdb");
    } else {
      EXPECT_EQ(temp.Names(), all);
    }
  }
}

TEST_F(LeftoversTest, ABackupWhoseDestinationNameIsTakenStaysWithItsTemporaryFile) {
  // Both stay, so that a later run still knows the replacement did not go through.
  const std::wstring temporary = Plant(TemporaryName(other_, 1), "new data");
  const std::wstring backup = Plant(BackupName(other_, 1, L"kopija.gdb"), "old data");
  Plant(L"kopija.gdb", "a file made since");
  RemoveLeftovers(Folder(), FixedLookup(ProcessState::kEnded));
  std::vector<std::wstring> expected = {backup, temporary, L"kopija.gdb"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(temp_.Names(), expected);
  EXPECT_EQ(ReadBytes(temp_ / backup), "old data");
}

TEST_F(LeftoversTest, TheSystemsAnswersAboutRealProcesses) {
  CopyProcess running(L"--wait");
  ASSERT_TRUE(running.Started());
  CopyMaker earlier = running.Maker();
  earlier.started -= 1;  // a process that had the same id before
  const std::wstring live = Plant(TemporaryName(running.Maker(), 1), "new data");
  Plant(TemporaryName(earlier, 1), "new data");
  Plant(TemporaryName(ThisProcess(), 1), "this process copies one file at a time");
  RemoveLeftovers(Folder());
  EXPECT_EQ(temp_.Names(), std::vector<std::wstring>{live});
  EXPECT_TRUE(running.Running());
}

TEST_F(LeftoversTest, CleansTheFolderADestinationLandsInAndNoOther) {
  Plant(TemporaryName(ThisProcess(), 2), "new data");
  ASSERT_TRUE(::CreateDirectoryW((temp_ / L"sub").c_str(), nullptr));
  WriteBytes(temp_ / (L"sub\\" + TemporaryName(ThisProcess(), 1)), "new data");
  // Written with "/" and "..", the destination still names this folder.
  RemoveLeftoversBeside(temp_ / L"sub/../kopija.gdb");
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"sub"}));
  EXPECT_EQ(temp_.Names(temp_ / L"sub\\").size(), 1u);
}

}  // namespace
}  // namespace kalvendo
