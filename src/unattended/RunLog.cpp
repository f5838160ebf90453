#include "unattended/RunLog.h"

#include "copy/FileFacts.h"
#include "win/FileSystem.h"
#include "win/Handles.h"
#include "win/ScopeExit.h"
#include "win/SystemText.h"

namespace kalvendo {

namespace {

// Appending, and reading what was appended back.
constexpr DWORD kAccess = FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// How long a run waits for the other runs that log at the same moment.
constexpr int kTurnAttempts = 1000;
constexpr DWORD kTurnWaitMilliseconds = 10;

struct OpenLog {
  UniqueHandle file;
  bool created = false;  // by this run, which may then delete it again
};

// The log as it is, or new. An existing log is opened as it is and never made anew, so another
// run that creates it at the same moment is no harm.
OpenLog Open(const std::wstring& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    UniqueHandle file = OwnFileHandle(
        ::CreateFileW(path.c_str(), kAccess, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file) return {std::move(file), false};
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return {};
    file = OwnFileHandle(::CreateFileW(path.c_str(), kAccess | DELETE, kShareAll, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return {std::move(file), true};
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool IsOneOf(HANDLE log, std::span<const std::wstring> paths) {
  const auto mine = InfoOf(log);
  if (!mine) return true;
  for (const std::wstring& path : paths) {
    const auto other = FactsAt(path);
    if (other && SameFile(*mine, *other)) return true;
  }
  return false;
}

void Delete(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition));
}

// A lock far past any end the log will reach, which no write touches: it only orders the runs.
OVERLAPPED TurnRegion() {
  OVERLAPPED region{};
  region.Offset = 0xFFFFFFF0;
  region.OffsetHigh = 0x7FFFFFFF;
  return region;
}

// Waits for this run's turn, a while at most; false when the log stays locked.
bool AwaitTurn(HANDLE log) {
  for (int attempt = 0; attempt < kTurnAttempts; ++attempt) {
    OVERLAPPED region = TurnRegion();
    if (::LockFileEx(log, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &region)) {
      return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return false;
    ::Sleep(kTurnWaitMilliseconds);
  }
  return false;
}

// Whether the log holds `bytes` from `at` on.
bool HoldsAt(HANDLE log, ULONGLONG at, const std::string& bytes) {
  std::string read(bytes.size(), '\0');
  OVERLAPPED from{};
  from.Offset = static_cast<DWORD>(at);
  from.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  return ::ReadFile(log, read.data(), static_cast<DWORD>(read.size()), &got, &from) &&
         got == read.size() && read == bytes;
}

// Appends the bytes in this run's turn: a byte order mark first into an empty log, the line with
// one write, then read back.
bool AppendInTurn(HANDLE log, const std::string& line) {
  if (!AwaitTurn(log)) return false;
  const ScopeExit release([log] {
    OVERLAPPED region = TurnRegion();
    ::UnlockFileEx(log, 0, 1, 0, &region);
  });
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(log, &size)) return false;
  const std::string bytes = (size.QuadPart == 0 ? kByteOrderMark : "") + line;
  DWORD written = 0;
  return ::WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && HoldsAt(log, static_cast<ULONGLONG>(size.QuadPart), bytes);
}

}  // namespace

bool AppendToLog(const std::wstring& path, const std::wstring& line,
                 std::span<const std::wstring> notThese) {
  if (path.empty()) return false;
  const OpenLog log = Open(LongPathForm(path));
  if (!log.file) return false;
  if (IsOneOf(log.file.get(), notThese)) {
    if (log.created) Delete(log.file.get());
    return false;
  }
  return AppendInTurn(log.file.get(), Utf8Of(line + L"\r\n"));
}

}  // namespace kalvendo
