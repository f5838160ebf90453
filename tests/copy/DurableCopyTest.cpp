#include "copy/DurableCopy.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "win/Handles.h"

namespace kalvendo {
namespace {

using test::ReadBytes;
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
  ASSERT_TRUE(CopyFileDurably(source_, destination_));
  EXPECT_EQ(ReadBytes(destination_), "new data");
  EXPECT_EQ(CreationTime(destination_), Ticks(kLongAgo));
  ExpectNothingElse();
}

TEST_F(DurableCopyTest, OtherNamesOfAReplacedFileKeepTheOldData) {
  // A plain copy writes into the file itself, which every name of it shows; the durable copy puts
  // a new file in the destination's place.
  WriteBytes(destination_, "old data");
  const std::wstring otherName = temp_ / L"other name.gdb";
  ASSERT_TRUE(::CreateHardLinkW(otherName.c_str(), destination_.c_str(), nullptr));
  ASSERT_TRUE(CopyFileDurably(source_, destination_));
  EXPECT_EQ(ReadBytes(destination_), "new data");
  EXPECT_EQ(ReadBytes(otherName), "old data");
}

TEST_F(DurableCopyTest, ReadOnlyDestinationIsRefusedAsAPlainCopyRefusesIt) {
  WriteBytes(destination_, "old data");
  ASSERT_TRUE(::SetFileAttributesW(destination_.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(CopyFileDurably(source_, destination_));
  EXPECT_EQ(ReadBytes(destination_), "old data");
  ExpectNothingElse();
}

TEST_F(DurableCopyTest, DestinationWhoseBackupNameWouldBeTooLongIsReplacedAllTheSame) {
  const std::wstring name = std::wstring(240, L'd') + L".gdb";
  WriteBytes(temp_ / name, "old data");
  ASSERT_TRUE(CopyFileDurably(source_, temp_ / name));
  EXPECT_EQ(ReadBytes(temp_ / name), "new data");
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{name, L"source.gdb"}));
}

TEST_F(DurableCopyTest, DestinationBeyondAMissingFolderFailsAndCreatesNothing) {
  // Up to its last "\" the folder exists; the folder after the "/" does not.
  EXPECT_FALSE(CopyFileDurably(source_, temp_ / L"missing/copy.gdb"));
  EXPECT_EQ(temp_.Names(), std::vector<std::wstring>{L"source.gdb"});
}

}  // namespace
}  // namespace kalvendo
