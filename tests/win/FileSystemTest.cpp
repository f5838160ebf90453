#include "win/FileSystem.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace kalvendo {
namespace {

using test::CurrentFolder;
using test::TempFolder;
using test::WriteBytes;

TEST(FileSystemTest, FilesAndFoldersAreToldApart) {
  TempFolder temp;
  WriteBytes(temp / L"file.gdb", "x");
  ASSERT_TRUE(::CreateDirectoryW((temp / L"folder").c_str(), nullptr));
  const struct {
    std::wstring path;
    bool file;
    bool folder;
  } cases[] = {
      {temp / L"file.gdb", true, false},
      {temp / L"folder", false, true},
      {temp.Path(), false, true},
      {temp / L"missing", false, false},
      {L"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(c.path), c.file) << testing::PrintToString(c.path);
    EXPECT_EQ(FolderExists(c.path), c.folder) << testing::PrintToString(c.path);
  }
}

TEST(FileSystemTest, FolderPartEndsAtTheLastBackslashOrColon) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\Baze\\kopija.gdb", L"C:\\Baze\\"},
      {L"C:kopija.gdb", L"C:"},
      {L"kopija.gdb", L""},
      {L"", L""},
      {L"Baze\\", L"Baze\\"},
      {L"\\\\server\\share\\kopija.gdb", L"\\\\server\\share\\"},
      {L"C:\\Baze/kopija.gdb", L"C:\\"},
  };
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(FolderPart(path), folder) << testing::PrintToString(path);
  }
}

TEST(FileSystemTest, LongPathFormOfEveryKindOfPath) {
  TempFolder temp;
  CurrentFolder current(temp.Path());
  const std::wstring& here = temp.Path();
  const std::wstring drive = here.substr(0, 2);
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\Baze\\kopija.gdb", L"\\\\?\\C:\\Baze\\kopija.gdb"},
      {L"C:/Baze/kopija.gdb", L"\\\\?\\C:\\Baze\\kopija.gdb"},
      {L"C:\\Baze\\..\\Stare\\.\\kopija.gdb", L"\\\\?\\C:\\Stare\\kopija.gdb"},
      {L"\\\\server\\share\\kopija.gdb", L"\\\\?\\UNC\\server\\share\\kopija.gdb"},
      {L"//server/share/kopija.gdb", L"\\\\?\\UNC\\server\\share\\kopija.gdb"},
      {L"kopija.gdb", L"\\\\?\\" + here + L"kopija.gdb"},
      {L"Baze/kopija.gdb", L"\\\\?\\" + here + L"Baze\\kopija.gdb"},
      {drive + L"kopija.gdb", L"\\\\?\\" + here + L"kopija.gdb"},
      {L"\\\\?\\C:\\Baze\\kopija.gdb", L"\\\\?\\C:\\Baze\\kopija.gdb"},
      {L"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
      {L"", L""},
  };
  for (const auto& [path, longForm] : cases) {
    EXPECT_EQ(LongPathForm(path), longForm) << testing::PrintToString(path);
  }
}

}  // namespace
}  // namespace kalvendo
