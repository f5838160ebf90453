#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kalvendo::test {

// A new empty folder under the system's temporary folder for one test, removed with everything
// in it when the test ends. Paths are absolute and the folder's path ends in "\".
class TempFolder {
 public:
  TempFolder();
  // The same below `root`, a folder path ending in "\".
  explicit TempFolder(const std::wstring& root);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + name; }

  // The names of the entries directly in `folder` (this folder when empty), sorted.
  std::vector<std::wstring> Names(const std::wstring& folder = {}) const;

 private:
  std::wstring path_;
};

// Makes `folder` the process's current folder and puts the previous one back on scope exit.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::wstring& folder);
  ~CurrentFolder();
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::wstring previous_;
};

// Whether anything, a file or a folder, is at `path`.
bool Exists(const std::wstring& path);
// Writes `bytes` to `path`, replacing what was there.
void WriteBytes(const std::wstring& path, const std::string& bytes);
// The whole content of `path`; fails the test when it cannot be read.
std::string ReadBytes(const std::wstring& path);
// The file's last-write time, or zero when it cannot be read.
ULONGLONG LastWriteTime(const std::wstring& path);

}  // namespace kalvendo::test
