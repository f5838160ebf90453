#include "copy/Leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CopyFixtures.h"
#include "copy/CopyNames.h"
#include "copy/FileFacts.h"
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

const FixedLookup kEnded(ProcessState::kEnded);

std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                        OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file) << "cannot open " << testing::PrintToString(path);
  return file ? InfoOf(file.get()) : std::nullopt;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class LeftoversTest : public testing::Test {
 protected:
  // The folder as the system resolves it, as a copy into it finds it.
  std::wstring Folder() { return FindLanding(temp_ / L"kopija.gdb")->folder; }

  std::wstring Plant(const std::wstring& name, const std::string& data) {
    WriteBytes(temp_ / name, data);
    return name;
  }

  // Cleans up as a copy to kopija.gdb does, with no source in the folder.
  void CleanUp() { RemoveLeftovers(Folder(), CleanupFor{std::nullopt, L"kopija.gdb"}, kEnded); }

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
    const std::vector<std::wstring> all = Sorted({
        plant(TemporaryName(other_, 1), "part of the new data"),
        plant(TemporaryName(other_, 2), "new data"),
        plant(BackupName(other_, 2, L"between.gdb"), "old data of between.gdb"),
        plant(BackupName(other_, 3, L"whole.gdb"), "old data of whole.gdb"),
        plant(L"whole.gdb", "new data of whole.gdb"),
    });
    RemoveLeftovers(FindLanding(temp / L"x")->folder, CleanupFor{}, FixedLookup(state));
    if (state == ProcessState::kEnded) {
      EXPECT_EQ(temp.Names(), expected);
      EXPECT_EQ(ReadBytes(temp / L"between.gdb"), "old data of between.gdb");
      EXPECT_EQ(ReadBytes(temp / L"whole.gdb"), "new data of whole.gdb");
    } else {
      EXPECT_EQ(temp.Names(), all);
    }
  }
}

TEST_F(LeftoversTest, EveryLeftoverGoesInTheRunThatFindsItAndTheNewestDataStays) {
  // What two kills at the wrong moments leave, and a file that came under the destination's name
  // after a copy died in the middle of its replace. The file under the destination's name is never
  // touched, and nothing stays beside it.
  enum class Destination {
    kNone,             // the name is free
    kBackupsOther,     // another name of the backup: a put-back cut off half-way
    kTemporarysOther,  // another name of the temporary file: a new file named, cut off half-way
    kNewer,            // a file put there after the copy died
  };
  const struct {
    const char* what;
    bool temporary;
    bool backup;
    Destination destination;
    const char* ends;  // what kopija.gdb holds afterwards
  } cases[] = {
      {"killed between the renames", true, true, Destination::kNone, "old data"},
      {"then killed in the put-back", true, true, Destination::kBackupsOther, "old data"},
      {"then a later copy made the destination", true, true, Destination::kNewer, "later data"},
      {"a new destination named, its temporary name not yet gone", true, false,
       Destination::kTemporarysOther, "new data"},
  };
  for (const auto& [what, temporary, backup, destination, ends] : cases) {
    SCOPED_TRACE(what);
    TempFolder temp;
    const std::wstring kopija = temp / L"kopija.gdb";
    if (temporary) WriteBytes(temp / TemporaryName(other_, 1), "new data");
    if (backup) WriteBytes(temp / BackupName(other_, 1, L"kopija.gdb"), "old data");
    switch (destination) {
      case Destination::kNone:
        break;
      case Destination::kBackupsOther:
        ASSERT_TRUE(::CreateHardLinkW(
            kopija.c_str(), (temp / BackupName(other_, 1, L"kopija.gdb")).c_str(), nullptr));
        break;
      case Destination::kTemporarysOther:
        ASSERT_TRUE(
            ::CreateHardLinkW(kopija.c_str(), (temp / TemporaryName(other_, 1)).c_str(), nullptr));
        break;
      case Destination::kNewer:
        WriteBytes(kopija, "later data");
        break;
    }
    RemoveLeftovers(FindLanding(kopija)->folder, CleanupFor{std::nullopt, L"kopija.gdb"}, kEnded);
    EXPECT_EQ(temp.Names(), std::vector<std::wstring>{L"kopija.gdb"});
    EXPECT_EQ(ReadBytes(kopija), ends);
  }
}

TEST_F(LeftoversTest, ABackupThatCannotBePutBackStaysWithItsTemporaryFile) {
  // A link that leads nowhere holds the destination's name: nothing tells whether its data is
  // newer. Both stay, so that a later run still knows the replacement did not go through.
  TempFolder elsewhere;
  const test::SymbolicLink link(temp_ / L"kopija.gdb", elsewhere / L"missing.gdb", false);
  ASSERT_TRUE(link.Made());
  const std::vector<std::wstring> planted = {
      Plant(TemporaryName(other_, 1), "new data"),
      Plant(BackupName(other_, 1, L"kopija.gdb"), "old data"),
  };
  CleanUp();
  EXPECT_EQ(temp_.Names(), Sorted(planted));
  EXPECT_TRUE(test::NameTaken(temp_ / L"kopija.gdb"));
}

TEST_F(LeftoversTest, TheRunsSourceIsNeverTouchedHoweverItIsNamed) {
  // An operator restoring a dead copy's file with a procedure: that file is the source.
  const std::wstring cases[] = {TemporaryName(other_, 1), BackupName(other_, 2, L"kopija.gdb"),
                                BackupName(other_, 3, L"druga.gdb")};
  for (const auto& name : cases) {
    SCOPED_TRACE(testing::PrintToString(name));
    TempFolder temp;
    WriteBytes(temp / name, "the source");
    WriteBytes(temp / TemporaryName(other_, 4), "a dead copy's new data");
    RemoveLeftovers(FindLanding(temp / L"kopija.gdb")->folder,
                    CleanupFor{Identity(temp / name), L"kopija.gdb"}, kEnded);
    EXPECT_EQ(ReadBytes(temp / name), "the source");
    EXPECT_EQ(temp.Names(), std::vector<std::wstring>{name});
  }
}

TEST_F(LeftoversTest, TheSystemsAnswersAboutRealProcesses) {
  CopyProcess running(L"--wait");
  ASSERT_TRUE(running.Started());
  CopyMaker earlier = running.Maker();
  earlier.started -= 1;  // a process that had the same id before
  const std::wstring live = Plant(TemporaryName(running.Maker(), 1), "new data");
  Plant(TemporaryName(earlier, 1), "new data");
  Plant(TemporaryName(ThisProcess(), 1), "this process copies one file at a time");
  RemoveLeftovers(Folder(), CleanupFor{});
  EXPECT_EQ(temp_.Names(), std::vector<std::wstring>{live});
  EXPECT_TRUE(running.Running());
}

TEST_F(LeftoversTest, CleansTheFolderADestinationLandsInAndNoOther) {
  Plant(TemporaryName(ThisProcess(), 2), "new data");
  Plant(L"izvor.gdb", "the source");
  ASSERT_TRUE(::CreateDirectoryW((temp_ / L"sub").c_str(), nullptr));
  WriteBytes(temp_ / (L"sub\\" + TemporaryName(ThisProcess(), 1)), "new data");
  // Written with "/" and "..", the destination still names this folder.
  RemoveLeftoversBeside(*FindLanding(temp_ / L"sub/../kopija.gdb"), temp_ / L"izvor.gdb");
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"izvor.gdb", L"sub"}));
  EXPECT_EQ(temp_.Names(temp_ / L"sub\\").size(), 1u);
}

}  // namespace
}  // namespace kalvendo
