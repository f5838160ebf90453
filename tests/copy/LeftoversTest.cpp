#include "copy/Leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CopyFixtures.h"
#include "copy/CopyNames.h"
#include "copy/FileFacts.h"
#include "copy/Landing.h"
#include "copy/ThisProcess.h"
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
  const auto info = FactsAt(path);
  EXPECT_TRUE(info) << "cannot open " << testing::PrintToString(path);
  return info;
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
  void CleanUp() { RemoveLeftovers(Folder(), std::nullopt, kEnded); }

  TempFolder temp_;
  const CopyMaker other_{ThisProcess().computer, 0x4242, 0x1d9f3c2b4a5e6f7};
};

TEST_F(LeftoversTest, OnlyFilesOfAProcessKnownToHaveEndedAreTouched) {
  // A copy that died before the replace, one that died between the two renames, and one that died
  // after the replacement went through (whether the name then held the whole copy is not known:
  // its backup stays).
  const struct {
    ProcessState state;
    std::vector<std::wstring> staying;
  } cases[] = {
      {ProcessState::kEnded,
       Sorted({BackupName(other_, 3, L"whole.gdb"), L"between.gdb", L"whole.gdb"})},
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
    RemoveLeftovers(FindLanding(temp / L"x")->folder, std::nullopt, FixedLookup(state));
    if (state == ProcessState::kEnded) {
      EXPECT_EQ(temp.Names(), expected);
      EXPECT_EQ(ReadBytes(temp / L"between.gdb"), "old data of between.gdb");
      EXPECT_EQ(ReadBytes(temp / L"whole.gdb"), "new data of whole.gdb");
    } else {
      EXPECT_EQ(temp.Names(), all);
    }
  }
}

TEST_F(LeftoversTest, EveryLeftoverItKnowsWhatToDoWithGoesAndTheNewestDataStays) {
  // What two kills at the wrong moments leave, a file that came under the destination's name after
  // a copy died in the middle of its replace, and a replace whose old file could not be put back.
  // The file under the destination's name is never touched; what stays beside it is a backup that
  // may hold the only whole data.
  enum class Destination {
    kNone,             // the name is free
    kBackupsOther,     // another name of the backup: a put-back cut off half-way
    kTemporarysOther,  // another name of the temporary file: a new file named, cut off half-way
    kNewer,            // a file put there after the copy died, or the copy cut short in a rename
  };
  const std::wstring backupName = BackupName(other_, 1, L"kopija.gdb");
  const struct {
    const char* what;
    bool temporary;
    bool backup;
    Destination destination;
    const char* ends;  // what kopija.gdb holds afterwards
    bool backupStays;  // the backup, with the old data
  } cases[] = {
      {"killed between the renames", true, true, Destination::kNone, "old data", false},
      {"then killed in the put-back", true, true, Destination::kBackupsOther, "old data", false},
      {"then a later copy made the destination", true, true, Destination::kNewer, "later data",
       false},
      {"a new destination named, its temporary name not yet gone", true, false,
       Destination::kTemporarysOther, "new data", false},
      // A rename that cut the copy short, and a put-back that failed: the only whole data is the
      // backup's. So is it where the copy died after the replace, before its proof.
      {"the replacement went through, whole or not", false, true, Destination::kNewer, "later data",
       true},
  };
  for (const auto& [what, temporary, backup, destination, ends, backupStays] : cases) {
    SCOPED_TRACE(what);
    TempFolder temp;
    const std::wstring kopija = temp / L"kopija.gdb";
    if (temporary) WriteBytes(temp / TemporaryName(other_, 1), "new data");
    if (backup) WriteBytes(temp / backupName, "old data");
    switch (destination) {
      case Destination::kNone:
        break;
      case Destination::kBackupsOther:
        ASSERT_TRUE(::CreateHardLinkW(kopija.c_str(), (temp / backupName).c_str(), nullptr));
        break;
      case Destination::kTemporarysOther:
        ASSERT_TRUE(
            ::CreateHardLinkW(kopija.c_str(), (temp / TemporaryName(other_, 1)).c_str(), nullptr));
        break;
      case Destination::kNewer:
        WriteBytes(kopija, "later data");
        break;
    }
    RemoveLeftovers(FindLanding(kopija)->folder, std::nullopt, kEnded);
    EXPECT_EQ(ReadBytes(kopija), ends);
    if (backupStays) {
      EXPECT_EQ(temp.Names(), Sorted({backupName, L"kopija.gdb"}));
      EXPECT_EQ(ReadBytes(temp / backupName), "old data");
    } else {
      EXPECT_EQ(temp.Names(), std::vector<std::wstring>{L"kopija.gdb"});
    }
  }
}

TEST_F(LeftoversTest, ATemporaryNameLeftOnAnotherProceduresNewCopyGoesInAnyRun) {
  // A copy to baza.gdb killed right after its new file took the name, cleaned up by a run of
  // another procedure into the same folder.
  WriteBytes(temp_ / L"baza.gdb", "new data of baza.gdb");
  ASSERT_TRUE(::CreateHardLinkW((temp_ / TemporaryName(other_, 1)).c_str(),
                                (temp_ / L"baza.gdb").c_str(), nullptr));
  // A temporary name that is another name of a file elsewhere is not known to be a copy's.
  TempFolder elsewhere;
  WriteBytes(elsewhere / L"druga.gdb", "somebody's data");
  ASSERT_TRUE(::CreateHardLinkW((temp_ / TemporaryName(other_, 2)).c_str(),
                                (elsewhere / L"druga.gdb").c_str(), nullptr));
  CleanUp();
  EXPECT_EQ(temp_.Names(), Sorted({TemporaryName(other_, 2), L"baza.gdb"}));
  EXPECT_EQ(ReadBytes(temp_ / L"baza.gdb"), "new data of baza.gdb");
  EXPECT_EQ(ReadBytes(elsewhere / L"druga.gdb"), "somebody's data");
}

TEST_F(LeftoversTest, AFileWithOtherNamesOrThatCannotBeOpenedIsLeftAlone) {
  // Under the name of a backup to be put back (its temporary file beside it, the destination's
  // name free or taken): another name of somebody's file, and a file that another program holds
  // without sharing. Neither is taken for the copy's own.
  for (const bool held : {false, true}) {
    for (const bool destinationThere : {false, true}) {
      SCOPED_TRACE(std::string(held ? "held" : "another name of a file") +
                   (destinationThere ? ", a file at the destination's name" : ""));
      TempFolder temp;
      TempFolder elsewhere;
      const std::wstring backup = temp / BackupName(other_, 1, L"kopija.gdb");
      WriteBytes(temp / TemporaryName(other_, 1), "new data");
      if (held) {
        WriteBytes(backup, "somebody's data");
      } else {
        WriteBytes(elsewhere / L"druga.gdb", "somebody's data");
        ASSERT_TRUE(::CreateHardLinkW(backup.c_str(), (elsewhere / L"druga.gdb").c_str(), nullptr));
      }
      if (destinationThere) WriteBytes(temp / L"kopija.gdb", "the destination's data");
      {
        const UniqueHandle holder =
            OwnFileHandle(held ? ::CreateFileW(backup.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE);
        ASSERT_EQ(holder != nullptr, held);
        RemoveLeftovers(FindLanding(temp / L"kopija.gdb")->folder, std::nullopt, kEnded);
      }
      EXPECT_EQ(ReadBytes(backup), "somebody's data");
      // The temporary file stays with it, so that a later run still knows.
      EXPECT_TRUE(test::Exists(temp / TemporaryName(other_, 1)));
      if (destinationThere) {
        EXPECT_EQ(ReadBytes(temp / L"kopija.gdb"), "the destination's data");
      } else {
        EXPECT_FALSE(test::Exists(temp / L"kopija.gdb")) << "the file was put under a new name";
      }
      if (!held) {
        EXPECT_EQ(ReadBytes(elsewhere / L"druga.gdb"), "somebody's data");
      }
    }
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
    RemoveLeftovers(FindLanding(temp / L"kopija.gdb")->folder, Identity(temp / name), kEnded);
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
  RemoveLeftovers(Folder(), std::nullopt);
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
