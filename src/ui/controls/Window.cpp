/*
 * Routes control notifications and escaped errors to whoever handles them, and registers window
 * classes. Notifications go through one table of control and object pairs, which ReceiveCommandsOf
 * fills, Deliver searches and the destructor empties of its object. The table has no lock and
 * relies on use from a single thread.
 */
#include "ui/controls/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "win/Error.h"

namespace kalvendo {

namespace {

ApplicationErrorBox applicationErrorBox = nullptr;

// Which object handles the notifications of which control.
std::vector<std::pair<HWND, CommandTarget*>>& CommandTargets() {
  static std::vector<std::pair<HWND, CommandTarget*>> targets;
  return targets;
}

bool Takes(HWND window, const std::exception_ptr& error) {
  // SendMessageW returns only after the window has answered, so the pointer to the caller's error
  // stays valid throughout; a posted message would outlive it.
  return window &&
         ::SendMessageW(window, kEscapedErrorMessage, 0, reinterpret_cast<LPARAM>(&error)) != 0;
}

}  // namespace

bool CommandTarget::Deliver(HWND control, int code) {
  const auto& targets = CommandTargets();
  const auto found = std::find_if(targets.begin(), targets.end(),
                                  [control](const auto& entry) { return entry.first == control; });
  if (found == targets.end()) return false;
  // The entry is not used after this call, because a handler may add or remove targets and so move
  // the table's contents.
  found->second->OnCommand(control, code);
  return true;
}

CommandTarget::~CommandTarget() {
  std::erase_if(CommandTargets(), [this](const auto& entry) { return entry.second == this; });
}

void CommandTarget::ReceiveCommandsOf(HWND control) {
  if (control) CommandTargets().emplace_back(control, this);
}

void SetApplicationErrorBox(ApplicationErrorBox box) noexcept { applicationErrorBox = box; }

void HandOnEscapedError(HWND window, const std::exception_ptr& error) noexcept {
  try {
    const HWND top = ::GetAncestor(window, GA_ROOT);
    const HWND owner = ::GetAncestor(window, GA_ROOTOWNER);
    // For an owned dialog the root is the dialog and the root owner the window behind it. Where
    // both are the same window, it is asked once.
    if (Takes(top, error) || (owner != top && Takes(owner, error))) return;
    if (applicationErrorBox) applicationErrorBox(top, ErrorText(error));
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to show it with
  }
}

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HBRUSH background, HICON icon, HICON smallIcon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  if (::GetClassInfoExW(instance, name, &windowClass)) return true;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.hIcon = icon;
  windowClass.hIconSm = smallIcon;
  windowClass.lpszClassName = name;
  return ::RegisterClassExW(&windowClass) != 0;
}

}  // namespace kalvendo
