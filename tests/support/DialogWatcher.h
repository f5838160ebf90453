#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kalvendo::test {

// An icon's picture: its width, then its colour pixels row by row; empty for no icon.
std::vector<std::uint32_t> IconPicture(HICON icon);

// One control of an open dialog as a test saw it.
struct SeenControl {
  HWND handle = nullptr;
  std::wstring className;
  std::wstring text;
  LONG style = 0;
  RECT rect{};  // on the screen
  // A static that shows an icon: the icon's picture, read while the dialog was open.
  std::vector<std::uint32_t> iconPicture{};
  DWORD selection = 0;       // an edit: EM_GETSEL's start (low word) and end (high word)
  UINT limit = 0;            // an edit: EM_GETLIMITTEXT
  wchar_t passwordChar = 0;  // an edit: EM_GETPASSWORDCHAR
};

// An open dialog as a test saw it, before acting on it.
struct SeenDialog {
  HWND handle = nullptr;  // null when no such dialog opened in time
  std::wstring caption;
  RECT rect{};
  SIZE client{};  // the size of its client area, which the program lays out
  HWND owner = nullptr;
  bool ownerEnabled = true;
  HWND focus = nullptr;
  std::vector<SeenControl> controls;
  bool closedByAction = false;  // gone after the action, without help

  // The controls of one window class, in their tab order.
  std::vector<SeenControl> OfClass(std::wstring_view className) const;
  std::vector<std::wstring> TextsOf(std::wstring_view className) const;
  const SeenControl* WithText(std::wstring_view text) const;
};

// A modal dialog blocks the thread that shows it, so a watcher waits on a thread of its own for
// the dialog with `caption` that the test's thread is about to show. Once the dialog is visible
// the watcher records it and does `action` to it, the way a user would, through the dialog's own
// message loop. So that a test fails instead of hanging, a dialog that does not turn up in time is
// recorded as missing and every dialog of the test's thread is closed, and a dialog still open a
// while after the action is closed.
class DialogWatcher {
 public:
  using Action = std::function<void(const SeenDialog&)>;

  DialogWatcher(std::wstring caption, Action action);
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  // What the watcher saw; waits until it is done.
  const SeenDialog& Seen();

 private:
  void Watch(const std::wstring& caption, const Action& action, DWORD testThread);

  SeenDialog seen_;
  std::thread thread_;
};

// Presses a key in the focused control.
DialogWatcher::Action PressKey(UINT key);
// Alt+F4 in the focused control.
DialogWatcher::Action PressAltF4();
// Clicks the button labelled `button`.
DialogWatcher::Action Click(std::wstring button);
// Posts a message to the dialog itself (WM_CLOSE, or WM_SYSCOMMAND with SC_CLOSE as the
// title-bar close button sends it).
DialogWatcher::Action PostToDialog(UINT message, WPARAM wParam = 0);
// Types `text` into the focused control, then does `then`.
DialogWatcher::Action TypeThen(std::wstring text, DialogWatcher::Action then);

}  // namespace kalvendo::test
