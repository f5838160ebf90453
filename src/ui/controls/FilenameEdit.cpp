#include "ui/controls/FilenameEdit.h"

#include <commctrl.h>
#include <commdlg.h>

#include "ui/controls/Accessible.h"
#include "ui/controls/ChildWindow.h"
#include "ui/controls/SystemCalls.h"
#include "win/FileSystem.h"
#include "win/PathText.h"

namespace kalvendo {

namespace {

// The dialog's title, which also names its button.
constexpr wchar_t kDialogTitle[] = L"Browse";
// Description and pattern, each NUL-terminated, and a final NUL ending the list.
constexpr wchar_t kDialogFilter[] = L"Baze podataka (*.gdb)\0*.gdb\0";
// Room for the longest path Windows allows.
constexpr std::size_t kLongestPath = 32768;

bool EndsWithSeparator(const std::wstring& path) {
  return !path.empty() && (path.back() == L'\\' || path.back() == L':');
}

}  // namespace

void FilenameEdit::Create(HWND parent, int id, const RECT& bounds, HFONT font, bool enabled) {
  const DWORD state = StateStyle(enabled);
  // Read-only keeps typing, pasting and cutting out while the text can still be selected
  // and copied.
  edit_ = CreateChildWindow(parent, WC_EDITW, L"",
                            WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_READONLY | state,
                            bounds, id, font, WS_EX_CLIENTEDGE);

  // The button lies over the right end of the field, inside its border. It is a sibling above
  // the field rather than a child of it: the field paints its margin over children. It needs no
  // command id of its own: its click comes here by its window.
  button_ = CreateChildWindow(parent, WC_BUTTONW, L"...", WS_CLIPSIBLINGS | BS_PUSHBUTTON | state,
                              {}, 0, font);
  Fit(bounds, font);
  Attach(edit_);
  Attach(button_);
  ReceiveCommandsOf(button_);
  PlaceAfter(HWND_TOP);
}

void FilenameEdit::Fit(const RECT& bounds, HFONT font) {
  FitChild(edit_, bounds, font);
  RECT client;
  ::GetClientRect(edit_, &client);
  const int side = client.bottom;
  POINT corner{client.right - side, 0};
  ::MapWindowPoints(edit_, ::GetParent(edit_), &corner, 1);
  FitChild(button_, {corner.x, corner.y, corner.x + side, corner.y + side}, font);
  // The text never runs under the button.
  ::SendMessageW(edit_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, side + 2));
}

HWND FilenameEdit::PlaceAfter(HWND previous) {
  return kalvendo::PlaceAfter(edit_, kalvendo::PlaceAfter(button_, previous));
}

// A click that reaches a disabled button (as a BM_CLICK can under Wine) browses nothing.
void FilenameEdit::OnCommand(HWND, int code) {
  if (code == BN_CLICKED && ::IsWindowEnabled(button_)) Browse();
}

LRESULT FilenameEdit::HandleSubclassMessage(HWND control, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_GETOBJECT) {
    const AccessibleFacts facts =
        control == button_
            ? AccessibleFacts{AccessibleFacts::Kind::kPushButton, kDialogTitle, L"", true}
            : AccessibleFacts{AccessibleFacts::Kind::kAsIs, accessibleName_, L"", true};
    if (const auto answer = AnswerGetObject(control, wParam, lParam, facts)) return *answer;
    return late::DefSubclassProc(control, message, wParam, lParam);
  }
  if (control == button_) return late::DefSubclassProc(control, message, wParam, lParam);
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN) {
        // The default handling must still see the key: it is what tells the system that Alt
        // was not pressed alone, which would otherwise open menu mode when Alt is released.
        const LRESULT result = late::DefSubclassProc(control, message, wParam, lParam);
        Browse();
        return result;
      }
      break;
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      return 0;
    default:
      break;
  }
  return late::DefSubclassProc(control, message, wParam, lParam);
}

void FilenameEdit::ShowText(const std::wstring& text) { ::SetWindowTextW(edit_, text.c_str()); }

std::wstring FilenameEdit::Path() const { return BarePath(WindowText(edit_)); }

void FilenameEdit::SetPath(const std::wstring& path) { ShowText(TextToShow(path)); }

void FilenameEdit::Enable(bool enabled) {
  ::EnableWindow(edit_, enabled);
  ::EnableWindow(button_, enabled);
}

void FilenameEdit::Browse() {
  const std::wstring path = Path();
  if (IsValidFileName(path)) {
    if (const std::wstring folder = FolderPart(path); FolderExists(folder)) {
      dialogFolder_ = folder;
    }
    dialogName_ = EndsWithSeparator(path) ? std::wstring() : path;
  }

  std::wstring file(kLongestPath, L'\0');
  dialogName_.copy(file.data(), file.size() - 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = ::GetAncestor(edit_, GA_ROOT);
  dialog.lpstrFilter = kDialogFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = dialogFolder_.empty() ? nullptr : dialogFolder_.c_str();
  dialog.lpstrTitle = kDialogTitle;
  // No rule that the file must exist (a new destination is typed in), and the process's
  // current folder follows the user's browsing.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  const bool chosen = late::GetOpenFileNameW(&dialog) != FALSE;

  std::wstring chosenPath;
  if (chosen) {
    chosenPath.assign(file.c_str());
    dialogFolder_ = FolderPart(chosenPath);
    dialogName_ = chosenPath;
  }
  ::SetFocus(edit_);
  if (afterDialog_) afterDialog_();
  if (chosen) ShowText(ShownPathText(chosenPath));
}

}  // namespace kalvendo
