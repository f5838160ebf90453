#include "copy/DataCopy.h"

#include "copy/FileFacts.h"
#include "copy/ReadAhead.h"

namespace kalvendo {

namespace {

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
// which may stop the copy by answering anything but kWhole. The next chunk is read and digested
// while `take` writes this one; what `read` holds counts only when the outcome is kWhole.
template <typename Take>
DataOutcome ReadAll(HANDLE source, ULONGLONG size, ContentDigest& read, Take take) {
  if (!Rewind(source)) return DataOutcome::kReadFailed;
  ULONGLONG total = 0;
  {
    ReadAhead chunks(source, read);
    for (;;) {
      const ReadAhead::Chunk chunk = chunks.Next();
      if (chunk.failed) return DataOutcome::kReadFailed;
      if (chunk.size == 0) break;
      total += chunk.size;
      if (total > size) return DataOutcome::kChanged;
      if (const auto outcome = take(chunk.data, chunk.size); outcome != DataOutcome::kWhole) {
        return outcome;
      }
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
