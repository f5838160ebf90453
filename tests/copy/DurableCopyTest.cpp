#include "copy/DurableCopy.h"
#include "copy/Landing.h"
#include "copy/NamedStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "CopyFixtures.h"
#include "copy/Versions.h"
#include "support/TempFolder.h"
#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {
namespace {

using test::NameTaken;
using test::ReadBytes;
using test::SmallVolume;
using test::SymbolicLink;
using test::TempFolder;
using test::WriteBytes;

constexpr FILETIME kLongAgo{0x12345678, 0x01c00000};

ULONGLONG Ticks(const FILETIME& time) {
  return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

ULONGLONG CreationTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return Ticks(data.ftCreationTime);
}

void SetCreationTime(const std::wstring& path, const FILETIME& time) {
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  ASSERT_TRUE(::SetFileTime(file.get(), &time, nullptr, nullptr));
}

// Whether a file of that name can be made here (and is gone again).
bool CanBeMade(const std::wstring& path) {
  return OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_FLAG_DELETE_ON_CLOSE, nullptr)) != nullptr;
}

class DurableCopyTest : public testing::Test {
 protected:
  DurableCopyTest() { WriteBytes(source_, "new data"); }

  // Only the source and the destination are in the folder: nothing was left behind.
  void ExpectNothingElse() {
    EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"copy.gdb", L"source.gdb"}));
  }

  TempFolder temp_;
  const std::wstring source_ = temp_ / L"source.gdb";
  const std::wstring destination_ = temp_ / L"copy.gdb";
};

TEST_F(DurableCopyTest, ReplacedFileKeepsItsCreationTime) {
  WriteBytes(destination_, "old data");
  SetCreationTime(destination_, kLongAgo);
  if (CreationTime(destination_) != Ticks(kLongAgo)) {
    // Wine keeps no creation time that is set, and its ReplaceFileW is two renames that keep none.
    GTEST_SKIP() << "this file system does not keep a creation time that is set";
  }
  ASSERT_EQ(test::CopyTo(source_, destination_), CopyOutcome::kCopied);
  EXPECT_EQ(ReadBytes(destination_), "new data");
  EXPECT_EQ(CreationTime(destination_), Ticks(kLongAgo));
  ExpectNothingElse();
}

TEST_F(DurableCopyTest, OtherNamesOfAReplacedFileKeepTheOldData) {
  // A plain copy writes into the file itself, which every name of it shows; the durable copy puts
  // a new file in the destination's place, and deleting the replaced file's backup name leaves
  // its data whole under every other name it has.
  WriteBytes(destination_, "old data");
  const std::wstring otherName = temp_ / L"other name.gdb";
  ASSERT_TRUE(::CreateHardLinkW(otherName.c_str(), destination_.c_str(), nullptr));
  ASSERT_EQ(test::CopyTo(source_, destination_), CopyOutcome::kCopied);
  EXPECT_EQ(ReadBytes(destination_), "new data");
  EXPECT_EQ(ReadBytes(otherName), "old data");
}

TEST_F(DurableCopyTest, ReadOnlyDestinationIsRefusedAsAPlainCopyRefusesIt) {
  // Windows' own copy refuses a read-only destination; Wine's, run as root, writes it, and so would
  // the copy that writes over a destination in place if it did not look.
  const struct {
    const char* what;
    DWORD readerShares;  // another program reading the destination; 0: none
  } cases[] = {
      {"alone", 0},
      // Forbids renaming it: the copy would be written over it in place.
      {"read as fopen(\"r\") reads it", FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const auto& [what, readerShares] : cases) {
    SCOPED_TRACE(what);
    WriteBytes(destination_, "old data");
    ASSERT_TRUE(::SetFileAttributesW(destination_.c_str(), FILE_ATTRIBUTE_READONLY));
    {
      const UniqueHandle reader = OwnFileHandle(
          readerShares ? ::CreateFileW(destination_.c_str(), GENERIC_READ, readerShares, nullptr,
                                       OPEN_EXISTING, 0, nullptr)
                       : INVALID_HANDLE_VALUE);
      ASSERT_EQ(reader != nullptr, readerShares != 0);
      EXPECT_EQ(test::CopyTo(source_, destination_), CopyOutcome::kFailed);
    }
    EXPECT_EQ(ReadBytes(destination_), "old data");
    ExpectNothingElse();
    ASSERT_TRUE(::SetFileAttributesW(destination_.c_str(), FILE_ATTRIBUTE_NORMAL));
  }
}

TEST_F(DurableCopyTest, DestinationWhoseBackupNameWouldBeTooLongIsReplacedAllTheSame) {
  // Too long in UTF-16 code units (NTFS), or in bytes of UTF-8 (ext4, which Wine writes names in):
  // 110 times "\u0161" is 220 bytes, which leaves no room for a backup name's 50 or more.
  const std::wstring names[] = {std::wstring(240, L'd') + L".gdb",
                                std::wstring(110, L'\u0161') + L".gdb"};
  for (const auto& name : names) {
    SCOPED_TRACE(testing::PrintToString(name));
    if (!CanBeMade(temp_ / name)) {
      // Wine writes names in the Unix locale's encoding: without a UTF-8 one it can make no such
      // name, and neither copy can.
      std::cout << "skipped: this file system takes no file named " << testing::PrintToString(name)
                << "\n";
      continue;
    }
    std::vector<std::wstring> expected = {name, L"source.gdb"};
    std::sort(expected.begin(), expected.end());
    for (const char* old : {"old data", "older data"}) {
      WriteBytes(temp_ / name, old);
      ASSERT_EQ(test::CopyTo(source_, temp_ / name), CopyOutcome::kCopied);
      EXPECT_EQ(ReadBytes(temp_ / name), "new data");
      EXPECT_EQ(temp_.Names(), expected);
    }
    ASSERT_TRUE(::DeleteFileW((temp_ / name).c_str()));
  }
}

TEST_F(DurableCopyTest, DestinationBeyondAMissingFolderFailsAndCreatesNothing) {
  // Up to its last "\" the folder exists; the folder after the "/" does not.
  EXPECT_EQ(test::CopyTo(source_, temp_ / L"missing/copy.gdb"), CopyOutcome::kFailed);
  EXPECT_EQ(temp_.Names(), std::vector<std::wstring>{L"source.gdb"});
}

TEST_F(DurableCopyTest, TheSourceIsNeverItsOwnDestinationWhateverTheNames) {
  // Names with ":" (files under Wine, streams on NTFS): the destination as the source itself, in
  // other letter case, as another name (hard link) of it, through a link to it. Whatever way the
  // copy would go, it asks the file system first and writes nothing.
  const std::wstring source = temp_ / L"db:1.gdb";
  if (!CanBeMade(source)) GTEST_SKIP() << "this file system takes no \":\" in a name";
  WriteBytes(source, "the only data");
  ASSERT_TRUE(::CreateHardLinkW((temp_ / L"alias:x.gdb").c_str(), source.c_str(), nullptr));
  const SymbolicLink link(temp_ / L"link:y.gdb", source, false);
  ASSERT_TRUE(link.Made());
  const std::wstring destinations[] = {source, temp_ / L"DB:1.GDB", temp_ / L"alias:x.gdb",
                                       temp_ / L"link:y.gdb"};
  for (const auto& destination : destinations) {
    SCOPED_TRACE(testing::PrintToString(destination));
    EXPECT_EQ(test::CopyTo(source, destination), CopyOutcome::kFailed);
    EXPECT_EQ(ReadBytes(source), "the only data");
    EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"alias:x.gdb", L"db:1.gdb", L"link:y.gdb",
                                                        L"source.gdb"}));
  }
}

TEST_F(DurableCopyTest, AnotherProgramHoldingTheDestinationGetsWhatThePlainCopyWouldGive) {
  // Each way another program may hold the destination, tried with the system's own copy on a file
  // of its own and with the durable copy: both work or both fail, except where the holder writes
  // the file, which the durable copy refuses (writing over a file in use may corrupt it).
  constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const struct {
    const char* what;
    DWORD access;
    DWORD share;
    bool writes;
  } holders[] = {
      {"a reader sharing nothing", GENERIC_READ, 0, false},
      {"a reader sharing reading", GENERIC_READ, FILE_SHARE_READ, false},
      {"a reader as fopen(\"r\") opens it", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
       false},
      {"a reader sharing everything", GENERIC_READ, kAll, false},
      {"a reader sharing reading and deletion", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
       false},
      {"a holder for deletion only", DELETE, kAll, false},
      {"a holder for attributes only", FILE_READ_ATTRIBUTES, 0, false},
      {"a writer sharing reading and writing", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"a writer sharing everything", GENERIC_READ | GENERIC_WRITE, kAll, true},
  };
  const std::wstring twin = temp_ / L"twin.gdb";
  for (const auto& [what, access, share, writes] : holders) {
    SCOPED_TRACE(what);
    // Longer than the new data: a copy written over it in place must cut it.
    WriteBytes(destination_, "old data, longer");
    WriteBytes(twin, "old data, longer");
    bool plain = false;
    bool durable = false;
    {
      const UniqueHandle twinHolder = OwnFileHandle(
          ::CreateFileW(twin.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
      const UniqueHandle holder = OwnFileHandle(
          ::CreateFileW(destination_.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(twinHolder && holder);
      plain = ::CopyFileW(source_.c_str(), twin.c_str(), FALSE);
      durable = test::CopyTo(source_, destination_) == CopyOutcome::kCopied;
    }
    EXPECT_EQ(durable, plain && !writes) << "the plain copy " << (plain ? "works" : "fails");
    EXPECT_EQ(ReadBytes(destination_), durable ? "new data" : "old data, longer");
    EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"copy.gdb", L"source.gdb", L"twin.gdb"}));
  }
}

TEST_F(DurableCopyTest, ADestinationLinkThatLeadsNowhereFailsAsThePlainCopyFailsAndStays) {
  // A link to a backup disk that is not mounted, and one into a folder that is there.
  TempFolder elsewhere;
  const struct {
    const char* what;
    std::wstring target;
  } cases[] = {
      {"to a missing disk", L"Z:\\kalvendo-no-such-disk\\kopija.gdb"},
      {"to a missing file in a folder that is there", elsewhere / L"kopija.gdb"},
  };
  for (const auto& [what, target] : cases) {
    SCOPED_TRACE(what);
    const SymbolicLink link(destination_, target, false);
    const SymbolicLink twin(temp_ / L"twin.gdb", target + L".twin", false);
    ASSERT_TRUE(link.Made() && twin.Made());
    const bool plain = ::CopyFileW(source_.c_str(), (temp_ / L"twin.gdb").c_str(), FALSE);
    EXPECT_EQ(test::CopyTo(source_, destination_) == CopyOutcome::kCopied, plain);
    EXPECT_TRUE(NameTaken(destination_)) << "the link is gone";
    if (plain) {
      // The link stays a link: the file it names got the data.
      EXPECT_EQ(ReadBytes(target), "new data");
      EXPECT_TRUE(::DeleteFileW(target.c_str()));
      EXPECT_TRUE(::DeleteFileW((target + L".twin").c_str()));
    }
    EXPECT_FALSE(NameTaken(target));
    EXPECT_EQ(temp_.Names(), std::vector<std::wstring>{L"source.gdb"});
  }
}

TEST(DurableCopyOnASmallVolumeTest, WithoutRoomForBothTheCopyGoesStraightOverTheOldFile) {
  // The destination on a volume of its own, with another name (hard link) of it beside it: a
  // plain copy writes into the file itself, which the other name then shows; the durable copy puts
  // a new file in the destination's place and the other name keeps the old data.
  constexpr ULONGLONG kKiB = 1024;
  const struct {
    const char* what;
    ULONGLONG volume;
    int files;
    ULONGLONG sourceSize;
    bool held;
    bool copied;
    bool straightOver;
  } cases[] = {
      {"room for both", 4096 * kKiB, 16, 600 * kKiB, false, true, false},
      {"room for one", 1024 * kKiB, 16, 600 * kKiB, false, true, true},
      // Room enough, but the temporary file cannot be made: the disk is full all the same.
      {"no file can be added", 4096 * kKiB, 3, 600 * kKiB, false, true, true},
      {"room for one, in use", 1024 * kKiB, 16, 600 * kKiB, true, false, false},
      // A copy over the old file could only destroy it and fail: the old file stays.
      {"no room even for one", 1024 * kKiB, 16, 2048 * kKiB, false, false, false},
  };
  for (const auto& [what, volume, files, sourceSize, held, copied, straightOver] : cases) {
    SCOPED_TRACE(what);
    TempFolder temp(L"Z:\\tmp\\");
    const std::wstring source = temp / L"izvor.gdb";
    const std::wstring folder = temp / L"disk\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const SmallVolume disk(folder, volume, files);
    if (!disk.Mounted()) GTEST_SKIP() << "no small volume: mounting a tmpfs needs root under Wine";
    const std::wstring destination = folder + L"kopija.gdb";
    const std::wstring otherName = folder + L"druga.gdb";
    const std::string oldData(600 * kKiB, 'o');
    const std::string newData(sourceSize, 'n');
    WriteBytes(destination, oldData);
    ASSERT_TRUE(::CreateHardLinkW(otherName.c_str(), destination.c_str(), nullptr));
    WriteBytes(source, newData);
    {
      // Another program writes the file, and lets others read and write it too.
      const UniqueHandle writer =
          OwnFileHandle(held ? ::CreateFileW(destination.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE);
      ASSERT_EQ(writer != nullptr, held);
      EXPECT_EQ(test::CopyTo(source, destination) == CopyOutcome::kCopied, copied);
    }
    if (copied) {
      EXPECT_EQ(ReadBytes(destination), newData);
      EXPECT_EQ(ReadBytes(otherName), straightOver ? newData : oldData);
    } else if (!straightOver) {
      EXPECT_EQ(ReadBytes(destination), oldData);
      EXPECT_EQ(ReadBytes(otherName), oldData);
    }
    EXPECT_EQ(temp.Names(folder), (std::vector<std::wstring>{L"druga.gdb", L"kopija.gdb"}));
  }
}

// A file system with named streams, as NTFS keeps them, which Wine's has not: the streams it lists
// for the source, and those written to each file.
class FakeStreams : public NamedStreams {
 public:
  std::optional<std::vector<std::wstring>> Of(const std::wstring& path) const override {
    if (path.ends_with(L"source.gdb")) return std::vector<std::wstring>{L"Zone.Identifier"};
    return std::vector<std::wstring>{};
  }
  bool KeptAt(const std::wstring&) const override { return kept; }
  bool Copy(const std::wstring& from, const std::wstring& to,
            const std::wstring& name) const override {
    written.push_back({from, to, name, test::SizeOf(to).value_or(0)});
    return copies;
  }

  struct Written {
    std::wstring from;
    std::wstring to;
    std::wstring name;
    ULONGLONG sizeOfTo;  // the data written before the stream
  };
  mutable std::vector<Written> written;
  bool kept = true;
  bool copies = true;
};

TEST_F(DurableCopyTest, TheSourcesNamedStreamsGoWithTheCopy) {
  // Zone.Identifier above all: a downloaded file copied keeps the mark that it came from the
  // internet. A new destination and a replaced one get it on the copy, whole, before the copy takes
  // the name; a stream that cannot be written fails the copy and leaves the old file as it was. A
  // destination on a file system without streams (FAT) gets none and is copied, as by a plain copy.
  struct Case {
    const char* name;
    bool existing;
    bool kept;
    bool copies;
    bool written;
    CopyOutcome outcome;
  };
  const Case cases[] = {
      {"new file", false, true, true, true, CopyOutcome::kCopied},
      {"over an old file", true, true, true, true, CopyOutcome::kCopied},
      {"new file, the stream cannot be written", false, true, false, true, CopyOutcome::kFailed},
      {"over an old file, the stream cannot be written", true, true, false, true,
       CopyOutcome::kFailed},
      {"new file where no streams are kept", false, false, false, false, CopyOutcome::kCopied},
      {"over an old file where no streams are kept", true, false, false, false,
       CopyOutcome::kCopied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileW(destination_.c_str());
    if (c.existing) WriteBytes(destination_, "old data");
    FakeStreams streams;
    streams.kept = c.kept;
    streams.copies = c.copies;
    const auto landing = FindLanding(destination_);
    ASSERT_TRUE(landing);
    const CopyOutcome outcome = CopyFileDurably(source_, *landing, 0, streams);
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == CopyOutcome::kCopied) {
      EXPECT_EQ(ReadBytes(destination_), "new data");
    } else if (c.existing) {
      EXPECT_EQ(ReadBytes(destination_), "old data");
    } else {
      EXPECT_FALSE(test::Exists(destination_));
    }
    EXPECT_EQ(temp_.Names().size(), c.existing || c.outcome == CopyOutcome::kCopied ? 2u : 1u);
    ASSERT_EQ(streams.written.size(), c.written ? 1u : 0u);
    if (!c.written) continue;
    const auto& written = streams.written.front();
    EXPECT_TRUE(written.from.ends_with(L"\\source.gdb")) << testing::PrintToString(written.from);
    EXPECT_EQ(written.name, L"Zone.Identifier");
    // Onto the temporary file, already holding the whole copy.
    EXPECT_NE(written.to.find(L"~kalvendo-"), std::wstring::npos)
        << testing::PrintToString(written.to);
    EXPECT_EQ(written.sizeOfTo, 8u);
  }
  // The system's own list of a file on a file system that keeps no streams: none, and no failure.
  EXPECT_EQ(SystemStreams().Of(LongPathForm(source_)), std::vector<std::wstring>{});
}

TEST(DurableCopyOnASmallVolumeTest, KeptVersionsAreNeverMadeRoomFor) {
  // A copy that keeps versions, without room for the new copy beside the old file: refused as "no
  // room", the old file and the versions untouched, where a copy without versions goes straight
  // over the old file.
  constexpr ULONGLONG kKiB = 1024;
  TempFolder temp(L"Z:\\tmp\\");
  const std::wstring folder = temp / L"disk\\";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const SmallVolume disk(folder, 1024 * kKiB, 16);
  if (!disk.Mounted()) GTEST_SKIP() << "no small volume: mounting a tmpfs needs root under Wine";
  const std::wstring destination = folder + L"kopija.gdb";
  const std::wstring source = temp / L"izvor.gdb";
  WriteBytes(source, std::string(300 * kKiB, 'o'));
  const auto landing = FindLanding(destination);
  ASSERT_TRUE(landing);
  ASSERT_EQ(CopyFileDurably(source, *landing, 3), CopyOutcome::kCopied);
  WriteBytes(source, std::string(350 * kKiB, 'p'));
  ASSERT_EQ(CopyFileDurably(source, *landing, 3), CopyOutcome::kCopied);
  const std::vector<std::wstring> before = temp.Names(folder);
  ASSERT_EQ(before.size(), 3u) << "the copy, one version and their list";
  WriteBytes(source, std::string(600 * kKiB, 'n'));
  EXPECT_EQ(CopyFileDurably(source, *landing, 3), CopyOutcome::kNoRoom);
  EXPECT_EQ(temp.Names(folder), before);
  EXPECT_EQ(ReadBytes(destination), std::string(350 * kKiB, 'p'));
  for (const auto& name : before) {
    if (IsVersionName(name, L"kopija.gdb")) {
      EXPECT_EQ(ReadBytes(folder + name), std::string(300 * kKiB, 'o'));
    }
  }
  EXPECT_EQ(CopyFileDurably(source, *landing, 0), CopyOutcome::kCopied);
  EXPECT_EQ(ReadBytes(destination), std::string(600 * kKiB, 'n'));
}

TEST(DurableCopyOnASmallVolumeTest, ASparseOldFileCountsTheRoomItTakesNotItsSize) {
  // An old file of 6 MiB that takes one page of the disk, 3 MiB free, a new copy of 5 MiB: the old
  // file's size would say that the copy fits once it is gone, its room on the disk says it cannot.
  // Nothing is tried; the old file stays as it was.
  constexpr ULONGLONG kMiB = 1 << 20;
  TempFolder temp(L"Z:\\tmp\\");
  const std::wstring folder = temp / L"disk\\";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const SmallVolume disk(folder, 3 * kMiB + 64 * ULONGLONG{1024}, 16);
  if (!disk.Mounted()) GTEST_SKIP() << "no small volume: mounting a tmpfs needs root under Wine";
  const std::wstring destination = folder + L"kopija.gdb";
  {
    const UniqueHandle file = OwnFileHandle(
        ::CreateFileW(destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.get(), "old", 3, &written, nullptr));
    LARGE_INTEGER end{};
    end.QuadPart = 6 * kMiB;
    ASSERT_TRUE(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.get()));
  }
  const std::string old = ReadBytes(destination);
  ASSERT_EQ(old.size(), 6 * kMiB);
  const std::wstring source = temp / L"izvor.gdb";
  WriteBytes(source, std::string(5 * kMiB, 'n'));
  EXPECT_EQ(test::CopyTo(source, destination), CopyOutcome::kFailed);
  EXPECT_TRUE(ReadBytes(destination) == old) << "the old file was written over";
  EXPECT_EQ(temp.Names(folder), std::vector<std::wstring>{L"kopija.gdb"});
}

TEST(DurableCopyOnASmallVolumeTest, FilesOnTwoVolumesWithTheSameNumbersAreTwoFiles) {
  // Under Wine every tmpfs has the volume serial number 0, and the first file on each has the
  // file index 2.
  TempFolder temp(L"Z:\\tmp\\");
  const std::wstring first = temp / L"first\\";
  const std::wstring second = temp / L"second\\";
  ASSERT_TRUE(::CreateDirectoryW(first.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(second.c_str(), nullptr));
  const SmallVolume firstDisk(first, 1 << 20, 16);
  const SmallVolume secondDisk(second, 1 << 20, 16);
  if (!firstDisk.Mounted() || !secondDisk.Mounted()) {
    GTEST_SKIP() << "no small volume: mounting a tmpfs needs root under Wine";
  }
  WriteBytes(first + L"izvor.gdb", "new data");
  WriteBytes(second + L"kopija.gdb", "old data");
  ASSERT_EQ(test::CopyTo(first + L"izvor.gdb", second + L"kopija.gdb"), CopyOutcome::kCopied);
  EXPECT_EQ(ReadBytes(second + L"kopija.gdb"), "new data");
  EXPECT_EQ(temp.Names(second), std::vector<std::wstring>{L"kopija.gdb"});
}

}  // namespace
}  // namespace kalvendo
