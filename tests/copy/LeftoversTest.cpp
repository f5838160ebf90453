#include "copy/Leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CopyFixtures.h"
#include "support/TempFolder.h"

namespace kalvendo {
namespace {

using test::CopyProcess;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TEST(LeftoverNamesTest, SayWhoMadeTheFileAndWhereABackupBelongs) {
  const CopyMaker maker{L"BAZE-1", 0x1a2c, 0x1d9f3c2b4a5e6f7};
  EXPECT_EQ(TemporaryName(maker, 26), L"~kalvendo-BAZE-1-1a2c-1d9f3c2b4a5e6f7-1a.tmp");
  EXPECT_EQ(BackupName(maker, 1, L"kopija.gdb"),
            L"~kalvendo-BAZE-1-1a2c-1d9f3c2b4a5e6f7-1.bak.kopija.gdb");
}

class LeftoversTest : public testing::Test {
 protected:
  LeftoversTest() {
    // A copy that has ended: its files are left over.
    CopyProcess ended(L"--wait");
    dead_ = ended.Maker();
    ended.Kill();
  }

  std::wstring Temporary(const CopyMaker& maker, unsigned number = 1) {
    const std::wstring name = TemporaryName(maker, number);
    WriteBytes(temp_ / name, "new data, part of it");
    return name;
  }

  std::wstring Backup(const CopyMaker& maker, const std::wstring& destination) {
    const std::wstring name = BackupName(maker, 1, destination);
    WriteBytes(temp_ / name, "old data of " + std::string(destination.begin(), destination.end()));
    return name;
  }

  TempFolder temp_;
  CopyMaker dead_;
};

TEST_F(LeftoversTest, FilesOfDeadCopiesGoAndTheOldDataIsKept) {
  // A copy killed while its old destination was under the backup name, and one killed after the
  // replacement went through.
  Temporary(dead_);
  Backup(dead_, L"missing.gdb");
  WriteBytes(temp_ / L"whole.gdb", "new data");
  Backup(dead_, L"whole.gdb");
  RemoveLeftovers(temp_.Path());
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"missing.gdb", L"whole.gdb"}));
  EXPECT_EQ(ReadBytes(temp_ / L"missing.gdb"), "old data of missing.gdb");
  EXPECT_EQ(ReadBytes(temp_ / L"whole.gdb"), "new data");
}

TEST_F(LeftoversTest, ReadOnlyLeftoversGoToo) {
  const std::wstring name = Temporary(dead_);
  ASSERT_TRUE(::SetFileAttributesW((temp_ / name).c_str(), FILE_ATTRIBUTE_READONLY));
  RemoveLeftovers(temp_.Path());
  EXPECT_TRUE(temp_.Names().empty());
}

TEST_F(LeftoversTest, FilesOfRunningCopiesOtherComputersAndOtherProgramsStay) {
  CopyProcess running(L"--wait");
  ASSERT_TRUE(running.Started());
  const CopyMaker live = running.Maker();
  CopyMaker otherComputer = dead_;
  otherComputer.computer += L"-2";
  CopyMaker computerWithoutDash = dead_;
  computerWithoutDash.computer += L"X";

  std::vector<std::wstring> staying = {
      Temporary(live),
      Backup(live, L"kopija.gdb"),
      Temporary(otherComputer),
      Backup(otherComputer, L"missing.gdb"),
      Temporary(computerWithoutDash),
  };
  const std::wstring deadName = TemporaryName(dead_, 7);
  for (const std::wstring& other : {
           std::wstring(L"~kalvendo-notes.txt"),
           deadName + L".txt",
           deadName.substr(0, deadName.size() - 6) + L".tmp",  // no number
           deadName.substr(0, deadName.size() - 4) + L".bak",  // no destination
           std::wstring(L"~kalvendo-") + dead_.computer + L"-1A2C-1-1.tmp",
           L"~kalvendo-" + dead_.computer + L"-1-1234567890abcdef0-1.tmp",
       }) {
    WriteBytes(temp_ / other, "another program's data");
    staying.push_back(other);
  }
  const std::wstring folder = TemporaryName(dead_, 8);
  ASSERT_TRUE(::CreateDirectoryW((temp_ / folder).c_str(), nullptr));
  staying.push_back(folder);
  std::sort(staying.begin(), staying.end());

  RemoveLeftovers(temp_.Path());
  EXPECT_EQ(temp_.Names(), staying);
  EXPECT_TRUE(running.Running());
}

TEST_F(LeftoversTest, AProcessIdUsedAgainDoesNotKeepAFileAlive) {
  CopyProcess running(L"--wait");
  CopyMaker earlier = running.Maker();
  earlier.started -= 1;
  Temporary(earlier);
  RemoveLeftovers(temp_.Path());
  EXPECT_TRUE(temp_.Names().empty());
}

TEST_F(LeftoversTest, ThisProcessCopiesOneFileAtATimeSoItsOwnFilesAreLeftOvers) {
  Temporary(ThisProcess());
  Backup(ThisProcess(), L"missing.gdb");
  RemoveLeftovers(temp_.Path());
  EXPECT_EQ(temp_.Names(), std::vector<std::wstring>{L"missing.gdb"});
}

TEST_F(LeftoversTest, BackupStaysWhenItCannotBeToldWhetherTheDestinationIsThere) {
  // The destination's name runs through a file, so its state cannot be read.
  WriteBytes(temp_ / L"file", "x");
  const std::wstring backup = Backup(dead_, L"kopija.gdb");
  SettleBackup(temp_ / backup, temp_ / L"file\\kopija.gdb");
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"file", backup}));
}

}  // namespace
}  // namespace kalvendo
