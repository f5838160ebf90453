#include "win/Error.h"

#include <new>

namespace kalvendo {

namespace {

std::wstring WideText(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

}  // namespace

std::wstring FormatText(std::wstring_view pattern, std::wstring_view argument) {
  std::wstring text(pattern);
  if (const auto at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
  return text;
}

std::wstring ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& known) {
    return known.Text();
  } catch (const std::bad_alloc&) {
    return L"Out of memory";
  } catch (const std::exception& standard) {
    return WideText(standard.what());
  } catch (...) {
    return {};
  }
}

}  // namespace kalvendo
