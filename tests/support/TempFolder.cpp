/*
 * Gives tests real folders and files to work on. One directory walk, ForEachEntry, serves both
 * listing and removal, and RemoveTree runs before a test folder is created as well as when it
 * goes. Folder strings given to the walk must end in a backslash, because names are simply
 * appended to them.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "win/Handles.h"

namespace kalvendo::test {

namespace {

std::wstring TempRoot() {
  const DWORD size = ::GetTempPathW(0, nullptr);
  std::wstring root(size, L'\0');
  // The sizing call counts the terminating null and the filling call does not, so this trims it
  // off.
  root.resize(::GetTempPathW(size, root.data()));
  return root;
}

template <typename Visit>
void ForEachEntry(const std::wstring& folder, Visit&& visit) {
  WIN32_FIND_DATAW data;
  const UniqueFind find = OwnFindHandle(::FindFirstFileW((folder + L"*").c_str(), &data));
  // A missing folder gives no find handle and so no visits; the constructor's first RemoveTree
  // relies on that.
  if (!find) return;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") visit(name, data.dwFileAttributes);
  } while (::FindNextFileW(find.get(), &data));
}

// DeleteFileW refuses read-only files, so the attributes are reset first; RemoveDirectoryW takes
// only an empty folder, so it comes last.
void RemoveTree(const std::wstring& folder) {
  ForEachEntry(folder, [&](const std::wstring& name, DWORD attributes) {
    const std::wstring path = folder + name;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(path + L"\\");
    } else {
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
  });
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() : TempFolder(TempRoot()) {}

TempFolder::TempFolder(const std::wstring& root) {
  static std::atomic<int> counter{0};
  path_ = root + L"kalvendo-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter) + L"\\";
  // Process ids are reused, so a run that was cut short may have left a folder of this very name.
  RemoveTree(path_);
  EXPECT_TRUE(::CreateDirectoryW(path_.c_str(), nullptr)) << "cannot create the test folder";
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::vector<std::wstring> TempFolder::Names(const std::wstring& folder) const {
  std::vector<std::wstring> names;
  ForEachEntry(folder.empty() ? path_ : folder,
               [&](const std::wstring& name, DWORD) { names.push_back(name); });
  // The file system decides the order of the walk; sorting by code unit puts "B" before "a".
  std::sort(names.begin(), names.end());
  return names;
}

// Windows does not remove a process's current folder, so a CurrentFolder must go before the
// TempFolder it points into.
CurrentFolder::CurrentFolder(const std::wstring& folder) {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  previous_.resize(size);
  previous_.resize(::GetCurrentDirectoryW(size, previous_.data()));
  EXPECT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
}

CurrentFolder::~CurrentFolder() { ::SetCurrentDirectoryW(previous_.c_str()); }

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  const UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file) << "cannot create a test file";
  DWORD written = 0;
  ASSERT_TRUE(
      ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ASSERT_EQ(written, bytes.size());
}

std::string ReadBytes(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                        nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file) << "cannot open a test file";
  std::string bytes;
  if (!file) return bytes;
  char chunk[4096];
  DWORD read = 0;
  // A successful read of zero bytes marks the end: 5000 bytes arrive as 4096, 904 and 0.
  while (::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read) {
    bytes.append(chunk, read);
  }
  return bytes;
}

ULONGLONG LastWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

}  // namespace kalvendo::test
