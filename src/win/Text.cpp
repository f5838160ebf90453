#include "win/Text.h"

#include <windows.h>

namespace kalvendo {

namespace {
bool IsBlankOrControl(wchar_t c) { return c <= L' '; }
}  // namespace

std::wstring_view TrimControls(std::wstring_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

std::wstring WithFullStop(std::wstring text) {
  if (!text.empty() && text.back() > L'.') text.push_back(L'.');
  return text;
}

std::wstring LowerAscii(std::wstring_view text) {
  std::wstring lowered(text);
  for (auto& c : lowered) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lowered;
}

void Wipe(std::wstring& text) noexcept {
  ::SecureZeroMemory(text.data(), text.capacity() * sizeof(wchar_t));
  text.clear();
}

}  // namespace kalvendo
