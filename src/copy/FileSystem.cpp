#include "copy/FileSystem.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "win/Error.h"

namespace kalvendo {

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kNetworkPrefix = L"\\\\";
constexpr std::wstring_view kLongNetworkPrefix = L"\\\\?\\UNC\\";

DWORD AttributesOf(const std::wstring& path) {
  return path.empty() ? kNoAttributes : ::GetFileAttributesW(LongPathForm(path).c_str());
}

std::wstring WithoutTrailingSeparator(std::wstring folder) {
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

std::wstring LongPathForm(const std::wstring& path) {
  if (path.empty() || path.starts_with(kLongPrefix)) return path;
  std::wstring full;
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // The current folder may change between the two calls; then the second asks for more room.
  while (size > full.size()) {
    full.resize(size);
    size = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  }
  if (size == 0) return path;
  full.resize(size);
  if (full.starts_with(kLongPrefix) || full.starts_with(kDevicePrefix)) return full;
  if (full.starts_with(kNetworkPrefix)) {
    return std::wstring(kLongNetworkPrefix) + full.substr(kNetworkPrefix.size());
  }
  return std::wstring(kLongPrefix) + full;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != kNoAttributes && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring DestinationFolder(const std::wstring& path) {
  const auto last = path.find_last_of(L"\\:");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

void CreateFolderChain(const std::wstring& folder) {
  // Climb first and create afterwards, so that a chain ending in an empty path creates nothing.
  std::vector<std::wstring> missing;
  std::wstring current = folder;
  for (;;) {
    if (current.empty()) throw Error(L"Cannot create the folder " + folder);
    const std::wstring bare = WithoutTrailingSeparator(current);
    const std::wstring parent = DestinationFolder(bare);
    if (bare.size() < 3 || FolderExists(bare) || parent == bare) break;
    missing.push_back(bare);
    current = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    ::CreateDirectoryW(LongPathForm(*it).c_str(), nullptr);
  }
}

}  // namespace kalvendo
