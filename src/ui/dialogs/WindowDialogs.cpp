#include "ui/dialogs/WindowDialogs.h"

#include "ui/dialogs/MessageDialog.h"
#include "ui/dialogs/PromptDialog.h"
#include "win/Text.h"

namespace kalvendo {

void WindowDialogs::ShowError(const std::wstring& text) {
  ShowMessage(owner_, {L"Error", MessageIcon::kStop, MessageButtons::kOk}, text);
}

void WindowDialogs::ShowInformation(const std::wstring& text) {
  ShowMessage(owner_, {L"Information", MessageIcon::kInformation, MessageButtons::kOk}, text);
}

bool WindowDialogs::Confirm(const std::wstring& text) {
  return ShowMessage(owner_, {L"Confirm", MessageIcon::kQuestion, MessageButtons::kYesNo}, text) ==
         IDYES;
}

std::wstring WindowDialogs::Prompt(const std::wstring& caption, const std::wstring& promptLine,
                                   const std::wstring& defaultText, bool masked) {
  return ShowPrompt(owner_, caption, promptLine, defaultText, masked);
}

void WindowDialogs::ShowApplicationError(const std::wstring& text) {
  kalvendo::ShowApplicationError(owner_, text);
}

void ShowApplicationError(HWND owner, const std::wstring& text) {
  ShowMessage(owner, {kApplicationTitle, MessageIcon::kStop, MessageButtons::kOk},
              WithFullStop(text));
}

}  // namespace kalvendo
