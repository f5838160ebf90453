#include "copy/Leftovers.h"

#include <optional>
#include <string_view>
#include <vector>

#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kPrefix = L"~kalvendo-";
constexpr std::wstring_view kTemporaryEnding = L".tmp";
constexpr std::wstring_view kBackupMark = L".bak.";
constexpr wchar_t kDigits[] = L"0123456789abcdef";

ULONGLONG Ticks(const FILETIME& time) {
  return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::wstring Hex(ULONGLONG value) {
  std::wstring digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value);
  return digits;
}

// Takes a hexadecimal number of at most `maxDigits` digits, as Hex writes it, off the front of
// `text`.
std::optional<ULONGLONG> TakeHex(std::wstring_view& text, std::size_t maxDigits) {
  ULONGLONG value = 0;
  std::size_t length = 0;
  for (; length < text.size(); ++length) {
    const std::wstring_view digits(kDigits);
    const auto digit = digits.find(text[length]);
    if (digit == std::wstring_view::npos) break;
    value = value * 16 + digit;
  }
  if (length == 0 || length > maxDigits) return std::nullopt;
  text.remove_prefix(length);
  return value;
}

bool TakeText(std::wstring_view& text, std::wstring_view expected, bool ignoreCase = false) {
  if (text.size() < expected.size()) return false;
  const bool same =
      ::CompareStringOrdinal(text.data(), static_cast<int>(expected.size()), expected.data(),
                             static_cast<int>(expected.size()), ignoreCase) == CSTR_EQUAL;
  if (same) text.remove_prefix(expected.size());
  return same;
}

std::wstring NamePrefix(const CopyMaker& maker, unsigned number) {
  return std::wstring(kPrefix) + maker.computer + L"-" + Hex(maker.processId) + L"-" +
         Hex(maker.started) + L"-" + Hex(number);
}

// A file that a copy on this computer left in a folder.
struct Leftover {
  DWORD processId = 0;
  ULONGLONG started = 0;
  std::wstring destinationName;  // empty for a temporary file
};

// The name read back as TemporaryName or BackupName wrote it for a process of `computer`; nothing
// for any other name. The fields are counted, so a computer whose name is ours followed by "-" and
// more cannot pass for ours.
std::optional<Leftover> ReadName(std::wstring_view name, const std::wstring& computer) {
  Leftover leftover;
  if (!TakeText(name, kPrefix) || !TakeText(name, computer, true) || !TakeText(name, L"-")) {
    return std::nullopt;
  }
  const auto processId = TakeHex(name, 8);
  if (!processId || !TakeText(name, L"-")) return std::nullopt;
  const auto started = TakeHex(name, 16);
  if (!started || !TakeText(name, L"-") || !TakeHex(name, 8)) return std::nullopt;
  leftover.processId = static_cast<DWORD>(*processId);
  leftover.started = *started;
  if (name == kTemporaryEnding) return leftover;
  if (!TakeText(name, kBackupMark) || name.empty()) return std::nullopt;
  leftover.destinationName = name;
  return leftover;
}

// Whether the process that made a file still runs. A process that cannot be asked is taken to run,
// so that nothing of a running copy is ever touched.
bool StillRuns(DWORD processId, ULONGLONG started) {
  const CopyMaker& self = ThisProcess();
  if (processId == self.processId && started == self.started) return false;
  const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  FILETIME creation{};
  FILETIME exit{};
  FILETIME kernel{};
  FILETIME user{};
  if (!::GetProcessTimes(process.get(), &creation, &exit, &kernel, &user)) return true;
  // The same id with another start time is a later process: the one that made the file is gone.
  if (Ticks(creation) != started) return false;
  DWORD code = 0;
  return !::GetExitCodeProcess(process.get(), &code) || code == STILL_ACTIVE;
}

void DeleteLeftover(const std::wstring& path) {
  // A copy of a read-only source is read-only, and a read-only file cannot be deleted.
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
}

CopyMaker DescribeThisProcess() {
  CopyMaker self;
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (::GetComputerNameW(computer, &length)) self.computer.assign(computer, length);
  self.processId = ::GetCurrentProcessId();
  FILETIME creation{};
  FILETIME exit{};
  FILETIME kernel{};
  FILETIME user{};
  if (::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    self.started = Ticks(creation);
  }
  return self;
}

}  // namespace

const CopyMaker& ThisProcess() {
  static const CopyMaker self = DescribeThisProcess();
  return self;
}

std::wstring TemporaryName(const CopyMaker& maker, unsigned number) {
  return NamePrefix(maker, number) + std::wstring(kTemporaryEnding);
}

std::wstring BackupName(const CopyMaker& maker, unsigned number,
                        const std::wstring& destinationName) {
  return NamePrefix(maker, number) + std::wstring(kBackupMark) + destinationName;
}

void SettleBackup(const std::wstring& backup, const std::wstring& destination) {
  if (::GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  if (::GetFileAttributesW(destination.c_str()) != INVALID_FILE_ATTRIBUTES) {
    DeleteLeftover(backup);
  } else if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
    ::MoveFileExW(backup.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH);
  }
}

void RemoveLeftovers(const std::wstring& folder) {
  const std::wstring& computer = ThisProcess().computer;
  // The names are collected first: the folder is not changed while it is being listed.
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  const UniqueFind find =
      OwnFindHandle(::FindFirstFileExW((folder + std::wstring(kPrefix) + L"*").c_str(),
                                       FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (!find) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
  } while (::FindNextFileW(find.get(), &data));

  for (const auto& name : names) {
    const auto leftover = ReadName(name, computer);
    if (!leftover || StillRuns(leftover->processId, leftover->started)) continue;
    if (leftover->destinationName.empty()) {
      DeleteLeftover(folder + name);
    } else {
      SettleBackup(folder + name, folder + leftover->destinationName);
    }
  }
}

}  // namespace kalvendo
