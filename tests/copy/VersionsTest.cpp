#include "copy/Versions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CopyFixtures.h"
#include "copy/DurableCopy.h"
#include "copy/Landing.h"
#include "support/TempFolder.h"

namespace kalvendo {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

CalendarTime At(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                unsigned second) {
  return {year, month, day, hour, minute, second};
}

TEST(VersionsTest, AVersionIsNamedForTheTimeItWasReplacedBeforeItsExtension) {
  const CalendarTime night = At(2026, 12, 18, 2, 0, 4);
  const struct {
    const wchar_t* destination;
    const wchar_t* version;
  } cases[] = {
      {L"baza.gdb", L"baza 2026-12-18 020004.gdb"},
      {L"dnevna kopija.tar.gz", L"dnevna kopija.tar 2026-12-18 020004.gz"},
      {L"BAZA", L"BAZA 2026-12-18 020004"},
      {L".baza", L".baza 2026-12-18 020004"},
  };
  for (const auto& [destination, version] : cases) {
    EXPECT_EQ(VersionName(destination, night), version);
    EXPECT_TRUE(IsVersionName(version, destination)) << testing::PrintToString(version);
  }
  // Earlier versions sort first.
  EXPECT_LT(VersionName(L"baza.gdb", At(2026, 9, 30, 23, 59, 59)),
            VersionName(L"baza.gdb", At(2026, 10, 1, 0, 0, 0)));
}

TEST(VersionsTest, OnlyTheShapeOfAVersionOfThatDestinationReadsAsOne) {
  const struct {
    const wchar_t* name;
    bool version;
  } cases[] = {
      {L"baza 2026-12-18 020004.gdb", true},
      {L"BAZA 2026-12-18 020004.GDB", true},
      {L"baza 2026-12-18 020004 (2).gdb", false},
      {L"baza.gdb", false},
      {L"druga 2026-12-18 020004.gdb", false},
      {L"baza 2026-12-18 020004.txt", false},
      {L"baza 2026-12-18 02004.gdb", false},
      {L"baza 2026-12-18T020004.gdb", false},
      {L"baza 2026-12-1x 020004.gdb", false},
      {L"baza 2026-12-18 020004 kopija.gdb", false},
      {L"", false},
  };
  for (const auto& [name, version] : cases) {
    EXPECT_EQ(IsVersionName(name, L"baza.gdb"), version) << testing::PrintToString(name);
  }
}

TEST(VersionsTest, TheListReadsBackAsWrittenAndLeavesOutWhatItCannotRead) {
  const std::vector<RecordedVersion> versions = {
      {L"baza 2026-12-18 020004.gdb", 0x5a000000, 0xa720cd, 6},
      {L"baza \u0161 2026-12-19 020004.gdb", 0, 0xffffffffffffffff, 0},
  };
  EXPECT_EQ(ReadVersionList(VersionListText(versions)), versions);
  const std::string text = VersionListText(versions) +
                           "5a000000 12 6\n"                 // no name
                           "5a000000 xyz 6 baza.gdb\n"       // no number
                           "5a000000 12 6 ..\\\\baza.gdb\n"  // another folder
                           "15a000000 12 6 baza.gdb\n"       // a volume of nine digits
                           "5a000000 12 6 a\x01.gdb\n"       // a control character
                           "5a000000 12 6 ..\n"              // the folder above
                           "5a000000 12 6 .\n"               // the folder itself
                           "\n";
  EXPECT_EQ(ReadVersionList(text), versions);
}

class KeptVersionsTest : public testing::Test {
 protected:
  // Copies `data` over kopija.gdb, keeping `keep` versions; the outcome.
  CopyOutcome CopyOver(const std::string& data, int keep) {
    WriteBytes(source_, data);
    const auto landing = FindLanding(destination_);
    return landing ? CopyFileDurably(source_, *landing, keep) : CopyOutcome::kFailed;
  }

  // The versions of kopija.gdb in the folder, oldest first, and their data.
  std::vector<std::string> VersionData() {
    std::vector<std::string> data;
    for (const auto& name : temp_.Names()) {
      if (IsVersionName(name, L"kopija.gdb")) data.push_back(ReadBytes(temp_ / name));
    }
    return data;
  }

  TempFolder temp_;
  const std::wstring source_ = temp_ / L"izvor.gdb";
  const std::wstring destination_ = temp_ / L"kopija.gdb";
};

TEST_F(KeptVersionsTest, EachReplacedCopyStaysAsAVersionAndTheOldestBeyondTheCountGo) {
  // Four copies keeping two: the newest under the name, the two it replaced last beside it.
  for (const char* data : {"first", "second", "third", "fourth"}) {
    ASSERT_EQ(CopyOver(data, 2), CopyOutcome::kCopied) << data;
  }
  EXPECT_EQ(ReadBytes(destination_), "fourth");
  EXPECT_EQ(VersionData(), (std::vector<std::string>{"second", "third"}));
  // The list, and nothing else of the program's.
  EXPECT_EQ(temp_.Names().size(), 5u) << testing::PrintToString(temp_.Names());
  EXPECT_TRUE(test::Exists(temp_ / L"~kalvendo-versions.kopija.gdb"));
}

TEST_F(KeptVersionsTest, AVersionKeepsTheOldFilesDataAndTimes) {
  WriteBytes(destination_, "old data");
  const ULONGLONG written = test::LastWriteTime(destination_);
  ASSERT_EQ(CopyOver("new data", 3), CopyOutcome::kCopied);
  std::vector<std::wstring> versions;
  for (const auto& name : temp_.Names()) {
    if (IsVersionName(name, L"kopija.gdb")) versions.push_back(name);
  }
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(ReadBytes(temp_ / versions[0]), "old data");
  EXPECT_EQ(test::LastWriteTime(temp_ / versions[0]), written);
  EXPECT_EQ(ReadBytes(destination_), "new data");
}

TEST_F(KeptVersionsTest, FilesThatOnlyLookLikeVersionsAreNeverTouched) {
  // The user's file under a version's name, a read-only one, a folder, a link, another name of a
  // file; and a version the program made that the user has changed since.
  WriteBytes(temp_ / L"kopija 2020-01-01 000000.gdb", "somebody's data");
  WriteBytes(temp_ / L"kopija 2020-01-01 000001.gdb", "somebody's read-only data");
  ASSERT_TRUE(::SetFileAttributesW((temp_ / L"kopija 2020-01-01 000001.gdb").c_str(),
                                   FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::CreateDirectoryW((temp_ / L"kopija 2020-01-01 000002.gdb").c_str(), nullptr));
  TempFolder elsewhere;
  WriteBytes(elsewhere / L"druga.gdb", "data behind a link");
  const test::SymbolicLink link(temp_ / L"kopija 2020-01-01 000003.gdb", elsewhere / L"druga.gdb",
                                false);
  ASSERT_TRUE(link.Made());
  ASSERT_TRUE(::CreateHardLinkW((temp_ / L"kopija 2020-01-01 000004.gdb").c_str(),
                                (elsewhere / L"druga.gdb").c_str(), nullptr));
  ASSERT_EQ(CopyOver("first", 1), CopyOutcome::kCopied);
  ASSERT_EQ(CopyOver("second", 1), CopyOutcome::kCopied);
  // The version of "first", changed by the user: no longer the program's.
  std::wstring changed;
  for (const auto& name : temp_.Names()) {
    if (IsVersionName(name, L"kopija.gdb") && !name.starts_with(L"kopija 2020")) changed = name;
  }
  ASSERT_FALSE(changed.empty());
  WriteBytes(temp_ / changed, "changed by the user");
  ASSERT_EQ(CopyOver("third", 1), CopyOutcome::kCopied);
  ASSERT_EQ(CopyOver("fourth", 1), CopyOutcome::kCopied);

  EXPECT_EQ(ReadBytes(temp_ / L"kopija 2020-01-01 000000.gdb"), "somebody's data");
  EXPECT_EQ(ReadBytes(temp_ / L"kopija 2020-01-01 000001.gdb"), "somebody's read-only data");
  EXPECT_TRUE(::GetFileAttributesW((temp_ / L"kopija 2020-01-01 000002.gdb").c_str()) &
              FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(ReadBytes(temp_ / L"kopija 2020-01-01 000003.gdb"), "data behind a link");
  EXPECT_EQ(ReadBytes(temp_ / L"kopija 2020-01-01 000004.gdb"), "data behind a link");
  EXPECT_EQ(ReadBytes(temp_ / changed), "changed by the user");
  EXPECT_EQ(ReadBytes(elsewhere / L"druga.gdb"), "data behind a link");
  // Of the program's own, only the newest version ("third") stays.
  std::vector<std::string> own;
  for (const auto& name : temp_.Names()) {
    if (IsVersionName(name, L"kopija.gdb") && !name.starts_with(L"kopija 2020") &&
        name != changed) {
      own.push_back(ReadBytes(temp_ / name));
    }
  }
  EXPECT_EQ(own, std::vector<std::string>{"third"});
  EXPECT_EQ(ReadBytes(destination_), "fourth");
  ::SetFileAttributesW((temp_ / L"kopija 2020-01-01 000001.gdb").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(KeptVersionsTest, WithoutVersionsNoneIsMadeNorTouched) {
  ASSERT_EQ(CopyOver("first", 2), CopyOutcome::kCopied);
  ASSERT_EQ(CopyOver("second", 2), CopyOutcome::kCopied);
  ASSERT_EQ(CopyOver("third", 0), CopyOutcome::kCopied);
  EXPECT_EQ(VersionData(), std::vector<std::string>{"first"});
  EXPECT_EQ(ReadBytes(destination_), "third");
}

}  // namespace
}  // namespace kalvendo
