/*
 * Builds the names of a copy's temporary and backup files and recognises them again. Both kinds
 * share a front made of a fixed prefix, the computer's label, and three hexadecimal numbers parted
 * by hyphens; the ending tells them apart. ReadCopyName takes the parts off in the order
 * NamePrefix joins them and gives up at the first that does not fit, so a change to one side needs
 * the same change to the other.
 */
#include "copy/CopyNames.h"

#include "win/SystemText.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kPrefix = L"~kalvendo-";
constexpr std::wstring_view kTemporaryEnding = L".tmp";
constexpr std::wstring_view kBackupMark = L".bak.";
constexpr std::wstring_view kDigits = L"0123456789abcdef";
constexpr std::size_t kLongestLabel = 64;
// 47 kept characters, an underscore and 16 hash digits make exactly the 64 allowed.
constexpr std::size_t kKeptOfALongLabel = 47;

std::wstring Hex(std::uint64_t value, std::size_t minimumDigits = 1) {
  std::wstring digits;
  // The loop body runs before the test, so zero gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value || digits.size() < minimumDigits);
  return digits;
}

// Takes a hexadecimal number of at most `maxDigits` digits, exactly as Hex writes it (small
// letters, no leading zero), off the front of `text`: a name the program would not have written
// is not the program's.
std::optional<std::uint64_t> TakeHex(std::wstring_view& text, std::size_t maxDigits) {
  std::uint64_t value = 0;
  std::size_t length = 0;
  for (; length < text.size(); ++length) {
    const auto digit = kDigits.find(text[length]);
    if (digit == std::wstring_view::npos) break;
    value = value * 16 + digit;
  }
  // Length is judged after the whole run of digits, so a ninth digit fails an 8-digit field
  // instead of spilling into the next part. A value that wrapped on a longer run is dropped here
  // too. "0" passes, "0a" does not.
  if (length == 0 || length > maxDigits || (length > 1 && text.front() == L'0')) {
    return std::nullopt;
  }
  text.remove_prefix(length);
  return value;
}

bool TakeText(std::wstring_view& text, std::wstring_view expected, bool ignoreCase = false) {
  if (text.size() < expected.size()) return false;
  const std::wstring_view front = text.substr(0, expected.size());
  const bool same = ignoreCase ? SameTextIgnoringCase(front, expected) : front == expected;
  if (same) text.remove_prefix(expected.size());
  return same;
}

// The underscore is left out because it marks an escape: one in a host name becomes "_005f".
bool KeptInLabel(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'-';
}

std::wstring NamePrefix(const CopyMaker& maker, unsigned number) {
  return std::wstring(kPrefix) + maker.computer + L"-" + Hex(maker.processId) + L"-" +
         Hex(maker.started) + L"-" + Hex(number);
}

}  // namespace

std::uint64_t HashOfName(std::wstring_view name) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (wchar_t c : name) {
    // Only a to z are folded, so "pc" and "PC" hash alike, while other letters keep their case.
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    hash = (hash ^ static_cast<std::uint64_t>(c)) * 0x100000001b3;
  }
  return hash;
}

std::wstring ComputerLabel(std::wstring_view hostName) {
  std::wstring label;
  for (const wchar_t c : hostName) {
    if (KeptInLabel(c)) {
      label.push_back(c);
    } else {
      // Four digits at least give the escape a steady width: "my.pc" becomes "my_002epc".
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
  // The label may itself hold hyphens, so it is matched whole against the caller's, not searched
  // for. "~kalvendo-PC-1a2c-5f-0.tmp" read for "pc" gives process 0x1a2c, start 0x5f and number 0.
  if (computer.empty() || !TakeText(name, kPrefix) || !TakeText(name, computer, true) ||
      !TakeText(name, L"-")) {
    return std::nullopt;
  }
  read.maker.computer = computer;
  // Eight digits fit 32 bits, so the cast below loses nothing.
  const auto processId = TakeHex(name, 8);
  if (!processId || !TakeText(name, L"-")) return std::nullopt;
  const auto started = TakeHex(name, 16);
  if (!started || !TakeText(name, L"-")) return std::nullopt;
  const auto number = TakeHex(name, 8);
  if (!number) return std::nullopt;
  read.maker.processId = static_cast<std::uint32_t>(*processId);
  read.maker.started = *started;
  read.number = static_cast<unsigned>(*number);
  if (name == kTemporaryEnding) return read;
  // What follows the mark is taken whole, so a destination name may hold dots and hyphens, but it
  // may not be empty.
  if (!TakeText(name, kBackupMark) || name.empty()) return std::nullopt;
  read.destinationName = name;
  return read;
}

}  // namespace kalvendo
