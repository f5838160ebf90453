#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace kalvendo {

// A failure the user must be told about. Text() is exactly what is shown; nothing is added to it.
class Error : public std::exception {
 public:
  explicit Error(std::wstring text) : text_(std::move(text)) {}

  const std::wstring& Text() const noexcept { return text_; }
  const char* what() const noexcept override { return "kalvendo::Error"; }

 private:
  std::wstring text_;
};

// The program's message patterns hold one "%s"; this puts the argument in its place.
std::wstring FormatText(std::wstring_view pattern, std::wstring_view argument);

// What the application's error box shows for an error that ended a handler: an Error's own text,
// "Out of memory", a standard exception's own text, and nothing for anything else.
std::wstring ErrorText(const std::exception_ptr& error);

}  // namespace kalvendo
