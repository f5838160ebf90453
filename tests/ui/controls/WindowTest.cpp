#include "ui/controls/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/SystemCalls.h"
#include "win/Error.h"

namespace kalvendo {
namespace {

constexpr UINT kPing = WM_APP + 7;

// A top-level window that keeps every error its windows hand to it.
class Keeper : public Window<Keeper> {
 public:
  Keeper() {
    CreateWindowOf(L"KalvendoTestKeeper", nullptr, 0, L"keeper", WS_OVERLAPPED,
                   RECT{0, 0, 200, 100}, nullptr, nullptr);
  }
  ~Keeper() {
    if (window_) ::DestroyWindow(window_);
  }
  std::vector<std::exception_ptr> taken;
  // The notifications that reached the window itself.
  std::vector<int> commands;

 private:
  friend class Window<Keeper>;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEscapedErrorMessage) {
      taken.push_back(*reinterpret_cast<const std::exception_ptr*>(lParam));
      return TRUE;
    }
    if (message == WM_COMMAND) commands.push_back(HIWORD(wParam));
    return ::DefWindowProcW(window_, message, wParam, lParam);
  }
};

// A push button of the system's whose notifications come to this object.
class OwnButton final : private CommandTarget {
 public:
  explicit OwnButton(HWND parent)
      : button_(::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10, parent,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr)) {
    ReceiveCommandsOf(button_);
  }
  HWND Handle() const { return button_; }
  std::vector<int> commands;

 private:
  void OnCommand(HWND control, int code) override {
    if (control == button_) commands.push_back(code);
  }
  HWND button_;
};

// A child window of the program's own whose handling of kPing does what the test says.
class Child : public Window<Child> {
 public:
  explicit Child(HWND parent) {
    CreateWindowOf(L"KalvendoTestChild", nullptr, 0, L"", WS_CHILD, RECT{0, 0, 10, 10}, parent,
                   nullptr);
  }
  std::function<void()> onPing;

 private:
  friend class Window<Child>;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing) {
      onPing();
      return 1;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
  }
};

// A system control with behaviour added through the subclass helper.
class Subclassed : private Subclass<Subclassed> {
 public:
  explicit Subclassed(HWND parent)
      : control_(::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr)) {
    Attach(control_);
  }
  HWND Handle() const { return control_; }
  std::function<void()> onPing;

 private:
  friend class Subclass<Subclassed>;
  LRESULT HandleSubclassMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing) {
      onPing();
      return 1;
    }
    return late::DefSubclassProc(control, message, wParam, lParam);
  }
  HWND control_;
};

struct Escaping {
  const char* name;
  std::function<void()> thrower;
  std::wstring shown;
};

class EscapedErrorTest : public testing::TestWithParam<Escaping> {};

// Whatever escapes a message, of any type, stops at the window's boundary and reaches the
// top-level window, with the text the application's error box shows for it.
TEST_P(EscapedErrorTest, ReachesTheTopLevelWindowFromAWindowAndFromASubclass) {
  Keeper keeper;
  Child child(keeper.Handle());
  Subclassed subclassed(keeper.Handle());
  child.onPing = GetParam().thrower;
  subclassed.onPing = GetParam().thrower;
  EXPECT_EQ(::SendMessageW(child.Handle(), kPing, 0, 0), 0);
  EXPECT_EQ(::SendMessageW(subclassed.Handle(), kPing, 0, 0), 0);
  ASSERT_EQ(keeper.taken.size(), 2u);
  for (const auto& error : keeper.taken) EXPECT_EQ(ErrorText(error), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EscapedErrorTest,
    testing::Values(Escaping{"ProgramError",
                             [] { throw Error(L"Failed to set data for 'IzFajl1'"); },
                             L"Failed to set data for 'IzFajl1'"},
                    Escaping{"OutOfMemory", [] { throw std::bad_alloc(); }, L"Out of memory"},
                    Escaping{"StandardError", [] { throw std::runtime_error("disk"); }, L"disk"},
                    Escaping{"AnythingElse", [] { throw 42; }, L""}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WindowTest, AControlsNotificationsGoToItsObjectWhileTheObjectLives) {
  Keeper keeper;
  auto button = std::make_unique<OwnButton>(keeper.Handle());
  const HWND window = button->Handle();
  ::SendMessageW(window, BM_CLICK, 0, 0);
  EXPECT_EQ(button->commands, std::vector<int>{BN_CLICKED});
  EXPECT_EQ(keeper.commands, std::vector<int>{});

  button.reset();
  ::SendMessageW(window, BM_CLICK, 0, 0);
  EXPECT_EQ(keeper.commands, std::vector<int>{BN_CLICKED});
}

// What the application's error box was given to show, and over which window.
std::vector<std::pair<HWND, std::wstring>> shownInTheBox;

// An error that no window takes, here one whose top-level window is a plain system window, goes
// to the box set at start.
TEST(WindowTest, AnErrorNoWindowTakesGoesToTheApplicationsErrorBox) {
  const HWND plain = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 200, 100, nullptr,
                                       nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(plain, nullptr);
  Child child(plain);
  child.onPing = [] { throw Error(L"Failed to get data for 'lozinka'"); };
  shownInTheBox.clear();
  SetApplicationErrorBox(
      [](HWND owner, const std::wstring& text) { shownInTheBox.emplace_back(owner, text); });
  ::SendMessageW(child.Handle(), kPing, 0, 0);
  SetApplicationErrorBox(nullptr);
  ::DestroyWindow(plain);
  EXPECT_EQ(
      shownInTheBox,
      (std::vector<std::pair<HWND, std::wstring>>{{plain, L"Failed to get data for 'lozinka'"}}));
}

TEST(WindowTest, TheObjectIsForgottenWhenItsWindowGoes) {
  Keeper keeper;
  Child child(keeper.Handle());
  const HWND window = child.Handle();
  ASSERT_NE(window, nullptr);
  ::DestroyWindow(window);
  EXPECT_EQ(child.Handle(), nullptr);
  EXPECT_EQ(::GetWindowLongPtrW(window, GWLP_USERDATA), 0);
}

}  // namespace
}  // namespace kalvendo
