#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/FakeDialogs.h"
#include "TfrmMainInside.h"
#include "support/ScratchKey.h"
#include "ui/Main.h"

namespace kalvendo::test {

inline constexpr wchar_t kTestInitialPassword[] = L"kalvendo";

// The real main window on the test's thread, over a scratch registry key, with scripted
// dialogs. Closing it posts the quit message that ends a program; the fixture takes it away
// again so that later modal loops in the same test run are not ended by it.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Destroy(); }

  // Opens the window at the screen's scale, or as on a screen of `dpi` pixels per inch.
  void Open(std::optional<int> dpi = std::nullopt) {
    form_.emplace(key_.Path(), kTestInitialPassword, dialogs_);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    ASSERT_TRUE(dpi ? form_->Create(instance, *dpi) : form_->Create(instance));
    form_->Show(SW_SHOWNORMAL);
  }

  void Destroy() {
    form_.reset();
    DropQuit();
  }

  // Closes the window as the Close button does.
  void CloseWindow() {
    ::SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
    form_.reset();
    DropQuit();
  }

  static void DropQuit() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Takes the window's messages as the program's loop does until a copy that runs is over (a
  // minute at most): keys and clicks wait for the run's one pass over waiting messages.
  void FinishTheRun() {
    // The program's own loop takes the window's messages meanwhile; a timer of the thread's wakes
    // it now and then to look at the clock.
    const DWORD deadline = ::GetTickCount() + 60'000;
    const UINT_PTR clock = ::SetTimer(nullptr, 0, 100, nullptr);
    MSG message;
    while (form_ && TfrmMainInside::CopyRunning(*form_) && ::GetTickCount() < deadline &&
           form_->NextMessage(message)) {
      form_->Dispatch(message);
    }
    ::KillTimer(nullptr, clock);
    ASSERT_FALSE(form_ && TfrmMainInside::CopyRunning(*form_)) << "the copy did not end";
  }

  HWND Control(const wchar_t* name) const { return TfrmMainInside::Control(*form_, name); }
  bool Enabled(const wchar_t* name) const { return ::IsWindowEnabled(Control(name)) != FALSE; }

  static std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  // The control's rectangle in its parent's client area.
  static RECT ClientRectOf(HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  ScratchKey key_;
  FakeDialogs dialogs_;
  std::optional<TfrmMain> form_;
};

}  // namespace kalvendo::test
