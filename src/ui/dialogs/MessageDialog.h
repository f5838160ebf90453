#pragma once

#include <windows.h>

#include <string>

namespace kalvendo {

enum class MessageIcon { kStop, kInformation, kQuestion };
enum class MessageButtons { kOk, kYesNo };

struct MessageKind {
  const wchar_t* caption;
  MessageIcon icon;
  MessageButtons buttons;
};

// Shows a message box of the given kind, wrapped at half the screen width, and returns the
// button pressed: IDOK, IDYES or IDNO (-1 when the box could not be shown). Escape and every way
// of closing the box press OK in an OK box and No in a Yes/No box. A text taller than the screen
// leaves room for scrolls, so that the box and its buttons stay on the screen.
int ShowMessage(HWND owner, const MessageKind& kind, const std::wstring& text);

}  // namespace kalvendo
