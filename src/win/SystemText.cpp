/*
 * Wraps the Windows calls for ordinal comparison and UTF-8 conversion behind string views. Each
 * function settles empty input itself, and both conversions call Windows twice: first without an
 * output buffer to learn the size, then to fill a string of that size.
 */
#include "win/SystemText.h"

#include <windows.h>

namespace kalvendo {

bool SameTextIgnoringCase(std::wstring_view first, std::wstring_view second) {
  // Two empty texts are the same and an empty one differs from any other, so an empty view's data
  // pointer, which may be null, does not reach the system call.
  if (first.empty() || second.empty()) return first.empty() && second.empty();
  // Both lengths are given: no terminator is read.
  return ::CompareStringOrdinal(first.data(),  // NOLINT(bugprone-suspicious-stringview-data-usage)
                                static_cast<int>(first.size()),
                                second.data(),  // NOLINT(bugprone-suspicious-stringview-data-usage)
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

std::string Utf8Of(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const wchar_t* const units = text.data();  // NOLINT(bugprone-suspicious-stringview-data-usage)
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, units, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  // A size of 0 means the conversion failed; the result is then empty, as for empty text.
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, units, length, bytes.data(), size, nullptr, nullptr);
  }
  return bytes;
}

std::optional<std::wstring> TextOfUtf8(std::string_view bytes) {
  // Windows gives 0 for a length of 0, which the size check below would take for invalid bytes.
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const char* const units = bytes.data();  // NOLINT(bugprone-suspicious-stringview-data-usage)
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, units, length, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, units, length, text.data(), size);
  return text;
}

}  // namespace kalvendo
