#include "copy/FolderChain.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "win/FileSystem.h"

namespace kalvendo {
namespace {

using test::CurrentFolder;
using test::TempFolder;
using test::WriteBytes;

// Every folder below `folder`, as paths relative to it, in the order they are listed.
void CollectFolders(const TempFolder& temp, const std::wstring& relative,
                    std::vector<std::wstring>& folders) {
  for (const auto& name : temp.Names(temp / relative)) {
    const std::wstring path = relative + name;
    if (::GetFileAttributesW((temp / path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(path);
      CollectFolders(temp, path + L"\\", folders);
    }
  }
}

std::vector<std::wstring> FoldersIn(const TempFolder& temp) {
  std::vector<std::wstring> folders;
  CollectFolders(temp, L"", folders);
  return folders;
}

TEST(FolderChainTest, FolderChainIsCreatedFromTheNearestExistingFolderDown) {
  // Each case starts in a fresh folder that holds the folder "old" and is the current folder.
  // Absolute cases are given below that folder.
  const struct {
    std::wstring folder;
    bool absolute;
    bool throws;
    std::vector<std::wstring> foldersAfter;
  } cases[] = {
      {L"a\\b\\", true, false, {L"a", L"a\\b", L"old"}},
      {L"a\\b", true, false, {L"a", L"a\\b", L"old"}},
      {L"", true, false, {L"old"}},
      {L"old\\new\\", false, false, {L"old", L"old\\new"}},
      {L"", false, true, {L"old"}},
      {L"abc\\", false, true, {L"old"}},
      {L"abc\\de\\", false, true, {L"old"}},
      {L"ab\\", false, false, {L"old"}},
      {L"ab\\cde\\", false, false, {L"old"}},
      // The folder part before a stream's name is no folder: nothing is made of it.
      {L"abc:", false, true, {L"old"}},
      {L"old\\baza.gdb:", true, true, {L"old"}},
      {L"new\\baza.gdb:", true, true, {L"old"}},
      {L"C:\\", false, false, {L"old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.folder) + (c.absolute ? " below the folder" : ""));
    TempFolder temp;
    ASSERT_TRUE(::CreateDirectoryW((temp / L"old").c_str(), nullptr));
    {
      CurrentFolder current(temp.Path());
      const std::wstring folder = c.absolute ? temp / c.folder : c.folder;
      if (c.throws) {
        EXPECT_ANY_THROW(CreateFolderChain(folder));
      } else {
        EXPECT_NO_THROW(CreateFolderChain(folder));
      }
    }
    EXPECT_EQ(FoldersIn(temp), c.foldersAfter);
  }
}

TEST(FolderChainTest, ChecksAndFolderCreationReachPastTheShortPathLimit) {
  TempFolder temp;
  std::wstring folder = temp.Path();
  while (folder.size() < 300) folder += std::wstring(50, L'f') + L"\\";
  CreateFolderChain(folder);
  EXPECT_TRUE(FolderExists(folder));
  WriteBytes(LongPathForm(folder + L"kopija.gdb"), "x");
  EXPECT_TRUE(FileExists(folder + L"kopija.gdb"));
  EXPECT_FALSE(FolderExists(folder + L"kopija.gdb"));
}

}  // namespace
}  // namespace kalvendo
