// The system's text operations for the fuzz build on Linux, where the program's Windows calls are
// not at hand: an ordinal comparison that upper-cases each code unit by the C library's table,
// and a strict UTF-8 codec that treats lone surrogates and invalid bytes as Windows does.
#include <clocale>
#include <cstdint>
#include <cwctype>

#include "win/SystemText.h"

namespace kalvendo {

namespace {

wchar_t Upper(wchar_t unit) {
  // The C library's upper-casing knows letters beyond ASCII only in a UTF-8 locale.
  static const char* const locale = std::setlocale(LC_CTYPE, "C.UTF-8");
  static_cast<void>(locale);
  const std::wint_t upper = std::towupper(static_cast<std::wint_t>(unit));
  // A code unit stays a code unit: a letter whose capital lies beyond it stays as it is.
  return upper <= 0xFFFF ? static_cast<wchar_t>(upper) : unit;
}

// A code unit as a number: the fuzz inputs make none above 0xFFFF.
std::uint32_t Unit(wchar_t unit) { return static_cast<std::uint16_t>(unit); }

bool IsSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

void Append(std::string& bytes, std::uint32_t point) {
  if (point < 0x80) {
    bytes.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (point >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (point >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (point >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

}  // namespace

bool SameTextIgnoringCase(std::wstring_view first, std::wstring_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t at = 0; at < first.size(); ++at) {
    if (Upper(first[at]) != Upper(second[at])) return false;
  }
  return true;
}

std::string Utf8Of(std::wstring_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::uint32_t unit = Unit(text[at]);
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && Unit(text[at + 1]) >= 0xDC00 &&
        Unit(text[at + 1]) <= 0xDFFF) {
      const std::uint32_t low = Unit(text[++at]);
      Append(bytes, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else {
      Append(bytes, IsSurrogate(unit) ? 0xFFFD : unit);
    }
  }
  return bytes;
}

std::optional<std::wstring> TextOfUtf8(std::string_view bytes) {
  std::wstring text;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || at + length > bytes.size()) return std::nullopt;
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t next = 1; next < length; ++next) {
      const auto trail = static_cast<unsigned char>(bytes[at + next]);
      if ((trail & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (trail & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || IsSurrogate(point)) return std::nullopt;
    if (point >= 0x10000) {
      text.push_back(static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10)));
      text.push_back(static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<wchar_t>(point));
    }
    at += length;
  }
  return text;
}

}  // namespace kalvendo
