#include "copy/FolderChain.h"

#include <windows.h>

#include <vector>

#include "win/Error.h"
#include "win/FileSystem.h"

namespace kalvendo {

namespace {

std::wstring WithoutTrailingSeparator(std::wstring folder) {
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

void CreateFolderChain(const std::wstring& folder) {
  // Climb first and create afterwards, so that a chain ending in an empty path creates nothing.
  std::vector<std::wstring> missing;
  std::wstring current = folder;
  for (;;) {
    if (current.empty()) throw Error(L"Cannot create the folder " + folder);
    const std::wstring bare = WithoutTrailingSeparator(current);
    if (bare.size() < 3 || FolderExists(current) || FolderExists(bare)) break;
    const std::wstring parent = FolderPart(bare);
    // Only a path that ends in ":" is its own folder part: "...\baza.gdb:", before the name of a
    // stream of a file, is no folder and none can be made of it.
    if (parent == bare) throw Error(L"Cannot create the folder " + folder);
    missing.push_back(bare);
    current = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    ::CreateDirectoryW(LongPathForm(*it).c_str(), nullptr);
  }
}

}  // namespace kalvendo
