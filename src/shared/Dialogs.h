#pragma once

#include <string>

namespace kalvendo {

// The message boxes and text prompts the program shows. All are modal.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // "Error" box: stop icon, one OK button.
  virtual void ShowError(const std::wstring& text) = 0;
  // "Information" box: information icon, one OK button.
  virtual void ShowInformation(const std::wstring& text) = 0;
  // "Confirm" box with Yes and No; true only when Yes was pressed.
  virtual bool Confirm(const std::wstring& text) = 0;
  // A one-line entry of at most 255 characters, pre-filled with defaultText (selected). Returns
  // the entry on OK and defaultText on Cancel. A masked prompt hides the typed characters.
  virtual std::wstring Prompt(const std::wstring& caption, const std::wstring& promptLine,
                              const std::wstring& defaultText, bool masked) = 0;
  // The application's default error display, for errors that end a window handler: a box
  // captioned with the application title.
  virtual void ShowApplicationError(const std::wstring& text) = 0;
};

}  // namespace kalvendo
