#include "win/FileSystem.h"

#include <windows.h>

#include <string_view>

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

std::wstring FolderPart(const std::wstring& path) {
  const auto last = path.find_last_of(L"\\:");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

}  // namespace kalvendo
