#include "copy/ReadBack.h"

#include <memory>

#include "copy/FileFacts.h"

namespace kalvendo {

namespace {

// A whole number of sectors of any disk (512 to 4096 bytes), at a page's address.
constexpr DWORD kChunk = 1 << 20;

struct VirtualFree {
  void operator()(void* memory) const noexcept { ::VirtualFree(memory, 0, MEM_RELEASE); }
};

}  // namespace

UniqueHandle OpenForReadBack(const std::wstring& path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  UniqueHandle file =
      OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file || ::GetLastError() != ERROR_INVALID_PARAMETER) return file;
  return OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

std::optional<Digest> DigestOnDisk(HANDLE file, ULONGLONG size) {
  if (SizeOf(file) != size || !::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
    return std::nullopt;
  }
  const std::unique_ptr<void, VirtualFree> chunk(
      ::VirtualAlloc(nullptr, kChunk, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!chunk) return std::nullopt;
  ContentDigest digest;
  ULONGLONG total = 0;
  // An unbuffered read past the end would start at an offset that is no whole number of sectors:
  // the reading stops at the first short read, which is the end.
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, chunk.get(), kChunk, &got, nullptr)) return std::nullopt;
    total += got;
    if (total > size) return std::nullopt;
    digest.Add(chunk.get(), got);
    if (got < kChunk) break;
  }
  if (total != size) return std::nullopt;
  return digest.Result();
}

}  // namespace kalvendo
