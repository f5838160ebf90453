#include "copy/DataCopy.h"

#include <memory>

#include "copy/FileFacts.h"

namespace kalvendo {

namespace {

constexpr DWORD kChunk = 1 << 20;

bool Rewind(HANDLE file) { return ::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN); }

bool WriteAll(HANDLE target, const char* data, DWORD length) {
  while (length > 0) {
    DWORD written = 0;
    if (!::WriteFile(target, data, length, &written, nullptr) || written == 0) return false;
    data += written;
    length -= written;
  }
  return true;
}

// Reads the source from its first byte to its end, digesting every chunk and handing it to `take`,
// which may stop the copy by answering anything but kWhole.
template <typename Take>
DataOutcome ReadAll(HANDLE source, ULONGLONG size, ContentDigest& read, Take take) {
  if (!Rewind(source)) return DataOutcome::kReadFailed;
  const auto chunk = std::make_unique<char[]>(kChunk);
  ULONGLONG total = 0;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(source, chunk.get(), kChunk, &got, nullptr)) return DataOutcome::kReadFailed;
    if (got == 0) break;
    total += got;
    if (total > size) return DataOutcome::kChanged;
    read.Add(chunk.get(), got);
    if (const auto outcome = take(chunk.get(), got); outcome != DataOutcome::kWhole) {
      return outcome;
    }
  }
  if (total != size || SizeOf(source) != size) return DataOutcome::kChanged;
  return DataOutcome::kWhole;
}

DataOutcome WriteFailure() {
  const DWORD error = ::GetLastError();
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? DataOutcome::kDiskFull
                                                                     : DataOutcome::kWriteFailed;
}

}  // namespace

DataOutcome CopyData(HANDLE source, HANDLE target, ULONGLONG size, const FILETIME& lastWrite,
                     ContentDigest& read) {
  if (!Rewind(target) || !::SetEndOfFile(target)) return WriteFailure();
  const DataOutcome outcome = ReadAll(source, size, read, [&](const char* data, DWORD length) {
    return WriteAll(target, data, length) ? DataOutcome::kWhole : WriteFailure();
  });
  if (outcome != DataOutcome::kWhole) return outcome;
  if (!::SetFileTime(target, nullptr, nullptr, &lastWrite) || !::FlushFileBuffers(target)) {
    return WriteFailure();
  }
  return SizeOf(target) == size ? DataOutcome::kWhole : DataOutcome::kWriteFailed;
}

bool ReadsWhole(HANDLE source, ULONGLONG size, ContentDigest& read) {
  return ReadAll(source, size, read, [](const char*, DWORD) { return DataOutcome::kWhole; }) ==
         DataOutcome::kWhole;
}

}  // namespace kalvendo
