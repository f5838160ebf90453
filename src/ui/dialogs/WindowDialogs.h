#pragma once

#include <windows.h>

#include <string>

#include "shared/Dialogs.h"

namespace kalvendo {

// The application's title: the caption of its error box.
inline constexpr wchar_t kApplicationTitle[] = L"Kalvendo";

// The program's message boxes and text prompts as its own modal dialogs, so every text is
// exactly the program's whatever the system language. Each is centred on the screen and blocks
// its owner until closed.
class WindowDialogs : public Dialogs {
 public:
  explicit WindowDialogs(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  void ShowError(const std::wstring& text) override;
  void ShowInformation(const std::wstring& text) override;
  bool Confirm(const std::wstring& text) override;
  std::wstring Prompt(const std::wstring& caption, const std::wstring& promptLine,
                      const std::wstring& defaultText, bool masked) override;
  void ShowApplicationError(const std::wstring& text) override;

 private:
  HWND owner_;
};

// The application's error box, for errors that end a handler: captioned "Kalvendo", with the stop
// icon and OK, showing the text with the full-stop rule of WithFullStop applied. The window's own
// errors come here through WindowDialogs; wWinMain makes it the box for every other window's
// errors too (SetApplicationErrorBox).
void ShowApplicationError(HWND owner, const std::wstring& text);

}  // namespace kalvendo
