#include "support/DialogWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "win/Handles.h"
#include "win/Text.h"

namespace kalvendo::test {

std::vector<std::uint32_t> IconPicture(HICON icon) {
  ICONINFO parts{};
  if (!icon || !::GetIconInfo(icon, &parts)) return {};
  const UniqueBitmap colour(parts.hbmColor);
  const UniqueBitmap mask(parts.hbmMask);
  BITMAP size{};
  ::GetObjectW(colour.get(), sizeof(size), &size);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.bmWidth;
  info.bmiHeader.biHeight = -size.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.bmWidth) * size.bmHeight + 1);
  pixels[0] = static_cast<std::uint32_t>(size.bmWidth);
  const WindowDc screen(nullptr);
  ::GetDIBits(screen.Get(), colour.get(), 0, static_cast<UINT>(size.bmHeight), pixels.data() + 1,
              &info, DIB_RGB_COLORS);
  return pixels;
}

namespace {

constexpr auto kPatience = std::chrono::seconds(3);
constexpr auto kPollInterval = std::chrono::milliseconds(5);

std::wstring TextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

std::wstring ClassOf(HWND window) {
  std::wstring name(256, L'\0');
  name.resize(static_cast<std::size_t>(
      ::GetClassNameW(window, name.data(), static_cast<int>(name.size()) + 1)));
  return name;
}

SeenControl See(HWND control) {
  SeenControl seen{control, ClassOf(control), TextOf(control),
                   static_cast<LONG>(::GetWindowLongPtrW(control, GWL_STYLE))};
  ::GetWindowRect(control, &seen.rect);
  if (LowerAscii(seen.className) == L"static" && (seen.style & SS_TYPEMASK) == SS_ICON) {
    seen.iconPicture =
        IconPicture(reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0)));
  }
  if (LowerAscii(seen.className) == L"edit") {
    seen.selection = static_cast<DWORD>(::SendMessageW(control, EM_GETSEL, 0, 0));
    seen.limit = static_cast<UINT>(::SendMessageW(control, EM_GETLIMITTEXT, 0, 0));
    seen.passwordChar = static_cast<wchar_t>(::SendMessageW(control, EM_GETPASSWORDCHAR, 0, 0));
  }
  return seen;
}

BOOL CALLBACK AddControl(HWND control, LPARAM controls) {
  reinterpret_cast<std::vector<SeenControl>*>(controls)->push_back(See(control));
  return TRUE;
}

BOOL CALLBACK CloseDialog(HWND window, LPARAM) {
  if (ClassOf(window) == L"#32770") ::PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus;
}

HWND KeyTarget(const SeenDialog& dialog) { return dialog.focus ? dialog.focus : dialog.handle; }

void PostKey(HWND target, UINT key) {
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

void ClickButton(const SeenDialog& dialog, const std::wstring& button) {
  if (const SeenControl* control = dialog.WithText(button)) {
    ::PostMessageW(control->handle, BM_CLICK, 0, 0);
    return;
  }
  ADD_FAILURE() << "no button " << ::testing::PrintToString(button);
  ::PostMessageW(dialog.handle, WM_CLOSE, 0, 0);
}

}  // namespace

std::vector<SeenControl> SeenDialog::OfClass(std::wstring_view className) const {
  std::vector<SeenControl> found;
  std::copy_if(controls.begin(), controls.end(), std::back_inserter(found),
               [&](const SeenControl& control) {
                 return LowerAscii(control.className) == LowerAscii(className);
               });
  return found;
}

std::vector<std::wstring> SeenDialog::TextsOf(std::wstring_view className) const {
  std::vector<std::wstring> texts;
  for (const SeenControl& control : OfClass(className)) texts.push_back(control.text);
  return texts;
}

const SeenControl* SeenDialog::WithText(std::wstring_view text) const {
  const auto found = std::find_if(controls.begin(), controls.end(),
                                  [&](const SeenControl& control) { return control.text == text; });
  return found == controls.end() ? nullptr : &*found;
}

DialogWatcher::DialogWatcher(std::wstring caption, Action action)
    : thread_(&DialogWatcher::Watch, this, std::move(caption), std::move(action),
              ::GetCurrentThreadId()) {}

DialogWatcher::~DialogWatcher() {
  if (thread_.joinable()) thread_.join();
}

const SeenDialog& DialogWatcher::Seen() {
  if (thread_.joinable()) thread_.join();
  return seen_;
}

void DialogWatcher::Watch(const std::wstring& caption, const Action& action, DWORD testThread) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  HWND dialog = nullptr;
  while (!dialog) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::EnumThreadWindows(testThread, &CloseDialog, 0);
      return;
    }
    std::this_thread::sleep_for(kPollInterval);
    dialog = ::FindWindowW(L"#32770", caption.c_str());
    // The dialog shows itself once it has laid out its controls.
    if (dialog && !::IsWindowVisible(dialog)) dialog = nullptr;
  }
  seen_.handle = dialog;
  seen_.caption = TextOf(dialog);
  ::GetWindowRect(dialog, &seen_.rect);
  RECT client{};
  ::GetClientRect(dialog, &client);
  seen_.client = {client.right, client.bottom};
  seen_.owner = ::GetWindow(dialog, GW_OWNER);
  seen_.ownerEnabled = seen_.owner && ::IsWindowEnabled(seen_.owner);
  // A dialog shows itself a moment before it gives one of its controls the focus.
  seen_.focus = FocusOf(dialog);
  while ((!seen_.focus || (seen_.focus != dialog && !::IsChild(dialog, seen_.focus))) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    seen_.focus = FocusOf(dialog);
  }
  ::EnumChildWindows(dialog, &AddControl, reinterpret_cast<LPARAM>(&seen_.controls));
  action(seen_);

  const auto closingDeadline = std::chrono::steady_clock::now() + kPatience;
  while (::IsWindow(dialog) && std::chrono::steady_clock::now() < closingDeadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
  seen_.closedByAction = !::IsWindow(dialog);
  if (!seen_.closedByAction) ::PostMessageW(dialog, WM_CLOSE, 0, 0);
}

DialogWatcher::Action PressKey(UINT key) {
  return [key](const SeenDialog& dialog) { PostKey(KeyTarget(dialog), key); };
}

DialogWatcher::Action PressAltF4() {
  return [](const SeenDialog& dialog) {
    // Bit 29: the Alt key is down.
    ::PostMessageW(KeyTarget(dialog), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  };
}

DialogWatcher::Action Click(std::wstring button) {
  return [button = std::move(button)](const SeenDialog& dialog) { ClickButton(dialog, button); };
}

DialogWatcher::Action PostToDialog(UINT message, WPARAM wParam) {
  return [message, wParam](const SeenDialog& dialog) {
    ::PostMessageW(dialog.handle, message, wParam, 0);
  };
}

DialogWatcher::Action TypeThen(std::wstring text, DialogWatcher::Action then) {
  return [text = std::move(text), then = std::move(then)](const SeenDialog& dialog) {
    for (const wchar_t c : text) ::PostMessageW(KeyTarget(dialog), WM_CHAR, c, 1);
    then(dialog);
  };
}

}  // namespace kalvendo::test
