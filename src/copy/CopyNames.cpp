/*
 * Builds the names of a copy's temporary and backup files and reads them back, so that a file's
 * name alone tells which process made it. Writing goes from the host name through ComputerLabel
 * into a maker, described once per process, and on through NamePrefix, which both kinds of name
 * share. ReadCopyName takes the same fields off the front in the same order, so a change to the
 * layout must be made on both sides.
 */
#include "copy/CopyNames.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kPrefix = L"~kalvendo-";
constexpr std::wstring_view kTemporaryEnding = L".tmp";
constexpr std::wstring_view kBackupMark = L".bak.";
constexpr std::wstring_view kDigits = L"0123456789abcdef";
constexpr std::size_t kLongestLabel = 64;
// 47 kept characters, "_" and 16 hash digits make 64, so a shortened label is no longer than the
// longest one left whole.
constexpr std::size_t kKeptOfALongLabel = 47;

ULONGLONG Ticks(const FILETIME& time) {
  return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// The loop runs at least once, so 0 gives "0"; with four digits asked for, 0x2e gives "002e".
std::wstring Hex(ULONGLONG value, std::size_t minimumDigits = 1) {
  std::wstring digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value || digits.size() < minimumDigits);
  return digits;
}

// Takes a hexadecimal number of at most `maxDigits` digits, as Hex writes it, off the front of
// `text`.
std::optional<ULONGLONG> TakeHex(std::wstring_view& text, std::size_t maxDigits) {
  ULONGLONG value = 0;
  std::size_t length = 0;
  for (; length < text.size(); ++length) {
    const auto digit = kDigits.find(text[length]);
    if (digit == std::wstring_view::npos) break;
    value = value * 16 + digit;
  }
  // Checked once the whole run of digits is read: a digit too many refuses the field instead of
  // leaving the rest behind, and a value that overflowed on the way is dropped with it.
  if (length == 0 || length > maxDigits) return std::nullopt;
  text.remove_prefix(length);
  return value;
}

bool TakeText(std::wstring_view& text, std::wstring_view expected, bool ignoreCase = false) {
  if (text.size() < expected.size()) return false;
  // Both lengths are given: the first expected.size() code units of the text, which has as many.
  const bool same =
      ::CompareStringOrdinal(text.data(),  // NOLINT(bugprone-suspicious-stringview-data-usage)
                             static_cast<int>(expected.size()), expected.data(),
                             static_cast<int>(expected.size()), ignoreCase) == CSTR_EQUAL;
  if (same) text.remove_prefix(expected.size());
  return same;
}

// "_" is not kept either: it opens an escape, so a "_" in the host name is itself written as
// "_005f".
bool KeptInLabel(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'-';
}

std::wstring NamePrefix(const CopyMaker& maker, unsigned number) {
  return std::wstring(kPrefix) + maker.computer + L"-" + Hex(maker.processId) + L"-" +
         Hex(maker.started) + L"-" + Hex(number);
}

std::wstring HostName() {
  for (const auto format : {ComputerNameDnsHostname, ComputerNameNetBIOS}) {
    DWORD size = 0;
    ::GetComputerNameExW(format, nullptr, &size);
    // The first call gives the size with the closing null, the second the length without it, to
    // which the string is then cut.
    std::wstring name(size, L'\0');
    if (size && ::GetComputerNameExW(format, name.data(), &size) && size) {
      name.resize(size);
      return name;
    }
  }
  return L"";
}

CopyMaker DescribeThisProcess() {
  CopyMaker self;
  self.computer = ComputerLabel(HostName());
  self.processId = ::GetCurrentProcessId();
  FILETIME creation{};
  FILETIME exit{};
  FILETIME kernel{};
  FILETIME user{};
  // When the times cannot be read, the start time stays 0 and the names carry "0" there.
  if (::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    self.started = Ticks(creation);
  }
  return self;
}

}  // namespace

ULONGLONG HashOfName(std::wstring_view name) {
  ULONGLONG hash = 0xcbf29ce484222325;
  for (wchar_t c : name) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    hash = (hash ^ static_cast<ULONGLONG>(c)) * 0x100000001b3;
  }
  return hash;
}

const CopyMaker& ThisProcess() {
  static const CopyMaker self = DescribeThisProcess();
  return self;
}

std::wstring ComputerLabel(std::wstring_view hostName) {
  std::wstring label;
  for (const wchar_t c : hostName) {
    if (KeptInLabel(c)) {
      label.push_back(c);
    } else {
      label += L"_" + Hex(static_cast<unsigned>(c), 4);
    }
  }
  if (label.size() > kLongestLabel) {
    label.resize(kKeptOfALongLabel);
    label += L"_" + Hex(HashOfName(hostName), 16);  // DNS names ignore letter case
  }
  return label;
}

std::wstring TemporaryName(const CopyMaker& maker, unsigned number) {
  return NamePrefix(maker, number) + std::wstring(kTemporaryEnding);
}

std::wstring BackupName(const CopyMaker& maker, unsigned number,
                        const std::wstring& destinationName) {
  return NamePrefix(maker, number) + std::wstring(kBackupMark) + destinationName;
}

std::optional<CopyName> ReadCopyName(std::wstring_view name, std::wstring_view computer) {
  CopyName read;
  if (computer.empty() || !TakeText(name, kPrefix) || !TakeText(name, computer, true) ||
      !TakeText(name, L"-")) {
    return std::nullopt;
  }
  read.maker.computer = computer;
  const auto processId = TakeHex(name, 8);
  if (!processId || !TakeText(name, L"-")) return std::nullopt;
  const auto started = TakeHex(name, 16);
  if (!started || !TakeText(name, L"-")) return std::nullopt;
  const auto number = TakeHex(name, 8);
  if (!number) return std::nullopt;
  read.maker.processId = static_cast<DWORD>(*processId);
  read.maker.started = *started;
  read.number = static_cast<unsigned>(*number);
  // With "PC" as `computer`, "~kalvendo-PC-01-4d2-1da0-3.tmp" gives 01, 4d2 and 1da0 as its three
  // numbers; "-3.tmp" is left, which fits neither ending, so the name is refused.
  if (name == kTemporaryEnding) return read;
  // A backup mark with no name after it is refused, since IsBackup would take the result for a
  // temporary file.
  if (!TakeText(name, kBackupMark) || name.empty()) return std::nullopt;
  read.destinationName = name;
  return read;
}

}  // namespace kalvendo
