/*
 * Opens the program's message boxes and text prompts and checks what is on the screen while they
 * are open and what the caller gets back. Opening a box blocks the test until it closes, so a
 * DialogWatcher is set up first with the caption to look for and the action that will close it.
 * The test reads the watcher's record through Seen() after the blocking call has come back. Tables
 * of rows drive the parameterised tests for the kinds of box, the ways of closing and the answers
 * to a prompt, and the fixture supplies the owner window.
 */
#include "ui/dialogs/WindowDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/DialogWatcher.h"
#include "support/Waiting.h"
#include "ui/controls/Window.h"
#include "win/Error.h"
#include "win/Text.h"

namespace kalvendo::test {
namespace {

// Ends in "!", so the application's error box shows it as it is too.
const std::wstring kMessage = L"Fajl \"Z:\\baze\\a&b.gdb\" ne postoji!";

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }
// The division drops a half pixel: edges 838 and 1083 give 960, not 960.5. That is why the
// comparisons of centres allow a difference of 1.
int CentreX(const RECT& rect) { return (rect.left + rect.right) / 2; }
int CentreY(const RECT& rect) { return (rect.top + rect.bottom) / 2; }
// Touching edges count as inside, so a control may lie flush with the border.
bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Each table row is named, in test names and in failure reports.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
  return tested.param.name;
}

// Measures against the whole primary screen, not the work area, so a taskbar doesn't shift the
// expected centre.
void ExpectCentredOnScreen(const SeenDialog& dialog) {
  EXPECT_NEAR(CentreX(dialog.rect), ::GetSystemMetrics(SM_CXSCREEN) / 2.0, 1);
  EXPECT_NEAR(CentreY(dialog.rect), ::GetSystemMetrics(SM_CYSCREEN) / 2.0, 1);
}

// The boxes are owned by a window of their own, which they must block while open.
class WindowDialogsTest : public ::testing::Test {
 protected:
  // If the window can't be made, the assertion keeps the test body from running, but TearDown
  // still runs, which is why it checks for null.
  void SetUp() override {
    owner_ = ::CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    dialogs_.SetOwner(owner_);
  }
  void TearDown() override {
    if (owner_) ::DestroyWindow(owner_);
  }

  HWND owner_ = nullptr;
  WindowDialogs dialogs_;
};

// --- message boxes ---

struct BoxKind {
  const char* name;
  // Also the caption by which the watcher finds the box.
  const wchar_t* caption;
  LPCWSTR icon;
  // In the order of the box's controls: the first is expected to have the focus and to be the
  // default, and the first and last mark the ends of the row.
  std::vector<std::wstring> buttons;
  // Gets both the dialogs and the owner because ShowApplicationError is a free function that must
  // be told its owner, while the methods of WindowDialogs use the one set in SetUp.
  std::function<void(WindowDialogs&, HWND owner, const std::wstring& text)> show;
};
// googletest finds this by the type's own namespace and prints the row's name instead of its raw
// bytes.
void PrintTo(const BoxKind& row, std::ostream* out) { *out << row.name; }

const BoxKind kBoxKinds[] = {
    {"Error",
     L"Error",
     IDI_HAND,
     {L"OK"},
     [](WindowDialogs& dialogs, HWND, const std::wstring& text) { dialogs.ShowError(text); }},
    {"Information",
     L"Information",
     IDI_ASTERISK,
     {L"OK"},
     [](WindowDialogs& dialogs, HWND, const std::wstring& text) { dialogs.ShowInformation(text); }},
    {"Confirm",
     L"Confirm",
     IDI_QUESTION,
     {L"&Yes", L"&No"},
     [](WindowDialogs& dialogs, HWND, const std::wstring& text) { dialogs.Confirm(text); }},
    {"ApplicationError",
     L"Kalvendo",
     IDI_HAND,
     {L"OK"},
     [](WindowDialogs&, HWND owner, const std::wstring& text) {
       ShowApplicationError(owner, text);
     }},
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MessageBoxTest : public WindowDialogsTest, public ::testing::WithParamInterface<BoxKind> {};

TEST_P(MessageBoxTest, ShowsCaptionIconTextAndButtonsCentredAndBlocksItsOwner) {
  const BoxKind& kind = GetParam();
  // Must exist before the box opens, since show returns after the box has closed. Escape closes
  // all four kinds, Confirm included.
  DialogWatcher watcher(kind.caption, PressKey(VK_ESCAPE));
  kind.show(dialogs_, owner_, kMessage);
  const SeenDialog& box = watcher.Seen();
  ASSERT_NE(box.handle, nullptr) << "no box captioned " << ::testing::PrintToString(kind.caption);

  EXPECT_EQ(box.caption, kind.caption);
  EXPECT_EQ(box.owner, owner_);
  // Recorded while the box was open, whereas the next line asks the live window after it closed:
  // the owner must be blocked and then released.
  EXPECT_FALSE(box.ownerEnabled);
  EXPECT_TRUE(::IsWindowEnabled(owner_));

  // The icon comes first and the text second. Other tests here rely on the same order when they
  // take the text with at(1).
  const auto statics = box.OfClass(L"Static");
  ASSERT_EQ(statics.size(), 2u);
  const SeenControl& icon = statics[0];
  const SeenControl& text = statics[1];
  // The system's icon of its kind, at the system's size on a screen of the system's scale.
  ASSERT_FALSE(icon.iconPicture.empty()) << "the box shows no icon";
  EXPECT_EQ(icon.iconPicture, IconPicture(::LoadIconW(nullptr, kind.icon)))
      << "the box shows another icon than the system's of its kind";
  EXPECT_EQ(icon.iconPicture[0], static_cast<std::uint32_t>(::GetSystemMetrics(SM_CXICON)));
  EXPECT_EQ(text.text, kMessage);
  // The message contains "a&b". Without this style the control would draw an underlined b and no
  // ampersand, and the text comparison above wouldn't notice, because the window text stays the
  // same.
  EXPECT_TRUE(text.style & SS_NOPREFIX);

  EXPECT_EQ(box.TextsOf(L"Button"), kind.buttons);
  const auto buttons = box.OfClass(L"Button");
  EXPECT_EQ(box.focus, buttons.front().handle);
  // Button types are numbers within the masked bits, not separate flags, so the masked value is
  // compared as a whole.
  EXPECT_EQ(buttons.front().style & BS_TYPEMASK, BS_DEFPUSHBUTTON);

  ExpectCentredOnScreen(box);
  // The size every kind of box has for this message at 96 pixels per inch with the prefix's fonts.
  EXPECT_EQ(box.client.cx, 244);
  EXPECT_EQ(box.client.cy, 95);
  // Icon and text side by side, the buttons below both and centred as a row.
  EXPECT_LE(icon.rect.right, text.rect.left);
  for (const SeenControl& control : box.controls) EXPECT_TRUE(Contains(box.rect, control.rect));
  EXPECT_GE(buttons.front().rect.top, std::max(icon.rect.bottom, text.rect.bottom));
  // From the left edge of the first button to the right edge of the last, which works for Yes and
  // No as a pair and for a lone OK, where both are the same button.
  EXPECT_NEAR((buttons.front().rect.left + buttons.back().rect.right) / 2.0, CentreX(box.rect), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxTest, ::testing::ValuesIn(kBoxKinds), CaseName<BoxKind>);

TEST_F(WindowDialogsTest, LongMessageWrapsAtHalfTheScreenWidth) {
  std::wstring message;
  // Gives 400 characters with blanks to break at, enough to need several lines before the path
  // begins.
  for (int i = 0; i < 40; ++i) message += L"Kopiranje ";
  // A path has no blank to break at, and must be broken all the same.
  message += L"Z:\\" + std::wstring(150, L'x') + L"\\baza.gdb";
  DialogWatcher watcher(L"Error", PressKey(VK_RETURN));
  dialogs_.ShowError(message);
  const SeenDialog& box = watcher.Seen();
  ASSERT_NE(box.handle, nullptr);

  const int half = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  // Taken as a copy, so it doesn't depend on how long the list from OfClass lives.
  const SeenControl text = box.OfClass(L"Static").at(1);
  EXPECT_LE(Width(text.rect), half);
  // Together with the line above this holds the text between 90 and 100 percent of half the
  // screen: on a screen 1920 wide, more than 864 and at most 960 pixels. A box that wrapped much
  // earlier would fail too.
  EXPECT_GT(Width(text.rect), half * 9 / 10);
  // One and a half button heights stand in for "more than one line", without tying the test to a
  // font size.
  EXPECT_GT(Height(text.rect), 3 * Height(box.OfClass(L"Button").front().rect) / 2);
  // Room for the icon and the margins beside the text, no more.
  EXPECT_LE(Width(box.rect), half + 120);
  ExpectCentredOnScreen(box);
}

// GetFocus answers for the calling thread's own input queue, so this asks for the state of the
// thread that owns the dialog. If the query fails, the zeroed structure gives null.
HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus;
}

// The structure starts zeroed, so a window without a vertical scroll bar reads as position 0 and a
// wait for movement doesn't succeed by chance.
SCROLLINFO ScrollInfoOf(HWND window) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  ::GetScrollInfo(window, SB_VERT, &info);
  return info;
}

TEST_F(WindowDialogsTest, MessageTallerThanTheScreenScrollsInABoxThatStaysOnTheWorkArea) {
  // At least three screens of text on a screen of 1920 x 1200, wrapped at half its width.
  const std::wstring message = L"Invalid file name - <" + std::wstring(49999, L'x');
  // The message ends in a letter, so the application's error box adds a full stop. The text
  // control has to be looked up by the text with that stop.
  const std::wstring shown = message + L".";
  bool tabbedToTheText = false;
  SCROLLINFO afterEnd{};
  // Tab moves on to the text, End scrolls it to its end, and Enter there closes the box.
  DialogWatcher watcher(L"Kalvendo", [&](const SeenDialog& box) {
    const SeenControl* text = box.WithText(shown);
    // If the text isn't found, the keys go to the box itself, and the assertions after the call
    // report the missing control.
    const HWND target = text ? text->handle : box.handle;
    PressKey(VK_TAB)(box);
    // The key takes effect when the dialog's message loop gets to it, so the focus is polled. The
    // result is kept in a variable because it can't be asked for once the box is gone.
    tabbedToTheText = Eventually([&] { return FocusOf(box.handle) == target; });
    ::PostMessageW(target, WM_KEYDOWN, VK_END, 1);
    // Waits for End to take effect before the position is read, and the reading must precede
    // Enter, which destroys the control. A wait that runs out shows up in the checks on afterEnd.
    Eventually([&] { return ScrollInfoOf(target).nPos > 0; });
    afterEnd = ScrollInfoOf(target);
    ::PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
  });
  ShowApplicationError(owner_, message);
  const SeenDialog& box = watcher.Seen();
  ASSERT_NE(box.handle, nullptr);

  RECT workArea;
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
  EXPECT_TRUE(Contains(workArea, box.rect));
  ExpectCentredOnScreen(box);
  const auto buttons = box.OfClass(L"Button");
  ASSERT_EQ(buttons.size(), 1u);
  const SeenControl& ok = buttons.front();
  EXPECT_EQ(ok.text, L"OK");
  EXPECT_EQ(box.focus, ok.handle);
  EXPECT_TRUE(Contains(box.rect, ok.rect));
  EXPECT_TRUE(Contains(workArea, ok.rect));

  // The whole text, above the button in as many lines as the screen leaves room for; the rest is
  // reached with the scroll bar and the keys.
  const SeenControl* text = box.WithText(shown);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->style & WS_VSCROLL);
  EXPECT_TRUE(text->style & WS_TABSTOP);
  EXPECT_TRUE(Contains(box.rect, text->rect));
  EXPECT_LE(text->rect.bottom, ok.rect.top);
  // On a work area 1200 pixels high the text must be taller than 900, so a small scrolling field
  // under a mostly empty box isn't enough.
  EXPECT_GT(Height(text->rect), Height(workArea) * 3 / 4);
  EXPECT_TRUE(tabbedToTheText);
  // nMax is the last line's number, counted from 0, so nMax + 1 is the number of lines. They must
  // fill more than two pages.
  EXPECT_GT(afterEnd.nMax + 1, 2 * static_cast<int>(afterEnd.nPage));
  EXPECT_EQ(afterEnd.nPos, afterEnd.nMax + 1 - static_cast<int>(afterEnd.nPage));
  EXPECT_TRUE(box.closedByAction) << "Enter in the text closes the box";
}

// What each way of closing a box answers. OK boxes have one answer; closing them is the check.
struct Closing {
  const char* name;
  // Chooses which box the test opens as well as which one the watcher waits for.
  const wchar_t* caption;
  // A function that makes the action, so it is built when the test runs and not while the table is
  // initialised.
  std::function<DialogWatcher::Action()> action;
  // Empty for the OK boxes, and the test's own variable stays empty for them too, so one
  // comparison serves all rows.
  std::optional<bool> yes;  // a confirmation's answer
};
void PrintTo(const Closing& row, std::ostream* out) { *out << row.name; }

// Enter takes the default button, Yes. Dismissing a confirmation in any of the listed ways counts
// as No, unlike the system's own Yes/No message box, which ignores Escape and has its close button
// disabled.
const Closing kClosings[] = {
    {"ErrorEnter", L"Error", [] { return PressKey(VK_RETURN); }, std::nullopt},
    {"ErrorEscape", L"Error", [] { return PressKey(VK_ESCAPE); }, std::nullopt},
    {"InformationEnter", L"Information", [] { return PressKey(VK_RETURN); }, std::nullopt},
    {"InformationEscape", L"Information", [] { return PressKey(VK_ESCAPE); }, std::nullopt},
    {"ConfirmEnter", L"Confirm", [] { return PressKey(VK_RETURN); }, true},
    {"ConfirmYes", L"Confirm", [] { return Click(L"&Yes"); }, true},
    {"ConfirmNo", L"Confirm", [] { return Click(L"&No"); }, false},
    {"ConfirmEscape", L"Confirm", [] { return PressKey(VK_ESCAPE); }, false},
    {"ConfirmWmClose", L"Confirm", [] { return PostToDialog(WM_CLOSE); }, false},
    {"ConfirmTitleBarClose", L"Confirm", [] { return PostToDialog(WM_SYSCOMMAND, SC_CLOSE); },
     false},
    {"ConfirmAltF4", L"Confirm", [] { return PressAltF4(); }, false},
};

class ClosingTest : public WindowDialogsTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(ClosingTest, Answers) {
  const Closing& closing = GetParam();
  DialogWatcher watcher(closing.caption, closing.action());
  std::optional<bool> yes;
  // The string_view makes these compare characters; two plain pointers would compare addresses.
  // One of the three conditions holds for a row.
  if (closing.caption == std::wstring_view(L"Error")) dialogs_.ShowError(kMessage);
  if (closing.caption == std::wstring_view(L"Information")) dialogs_.ShowInformation(kMessage);
  if (closing.caption == std::wstring_view(L"Confirm")) yes = dialogs_.Confirm(kMessage);
  ASSERT_NE(watcher.Seen().handle, nullptr);
  EXPECT_TRUE(watcher.Seen().closedByAction);
  EXPECT_EQ(yes, closing.yes);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest, ::testing::ValuesIn(kClosings), CaseName<Closing>);

// --- text prompts ---

class PromptLookTest : public WindowDialogsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PromptLookTest, ShowsPromptLineAndSelectedDefaultWithOkAndCancel) {
  const bool masked = GetParam();
  DialogWatcher watcher(L"Ime nove procedure", PressKey(VK_ESCAPE));
  dialogs_.Prompt(L"Ime nove procedure", L"Procedura:", L"Stara baza", masked);
  const SeenDialog& prompt = watcher.Seen();
  ASSERT_NE(prompt.handle, nullptr);

  EXPECT_EQ(prompt.owner, owner_);
  EXPECT_FALSE(prompt.ownerEnabled);
  // The prompt line is the sole static control, so a prompt has no icon.
  EXPECT_EQ(prompt.TextsOf(L"Static"), std::vector<std::wstring>{L"Procedura:"});
  const auto entries = prompt.OfClass(L"Edit");
  ASSERT_EQ(entries.size(), 1u);
  const SeenControl& entry = entries[0];
  EXPECT_EQ(entry.text, L"Stara baza");
  // The start is in the low word and the end in the high word: 0 to 10 covers the ten characters
  // of "Stara baza".
  EXPECT_EQ(entry.selection, MAKELONG(0, 10)) << "the whole default is selected";
  EXPECT_EQ(entry.limit, 255u);
  EXPECT_EQ((entry.style & ES_PASSWORD) != 0, masked);
  EXPECT_EQ(entry.passwordChar != 0, masked);
  EXPECT_EQ(prompt.focus, entry.handle);

  EXPECT_EQ(prompt.TextsOf(L"Button"), (std::vector<std::wstring>{L"OK", L"Cancel"}));
  EXPECT_EQ(prompt.OfClass(L"Button").front().style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  const SeenControl line = prompt.OfClass(L"Static").front();
  EXPECT_LE(line.rect.bottom, entry.rect.top);
  for (const SeenControl& control : prompt.controls) {
    EXPECT_TRUE(Contains(prompt.rect, control.rect));
  }
  ExpectCentredOnScreen(prompt);
}

// The parameter is a bare bool without a name member, so CaseName can't be used here.
INSTANTIATE_TEST_SUITE_P(Masking, PromptLookTest, ::testing::Bool(),
                         [](const auto& masking) { return masking.param ? "Masked" : "Plain"; });

// What a prompt with the default "Stara" returns, however it is closed.
struct Answering {
  const char* name;
  bool masked;
  std::function<DialogWatcher::Action()> action;
  // Cancelling gives back the default, so a caller can't tell it from Enter on an untouched entry:
  // both rows expect "Stara".
  std::wstring expected;
};
void PrintTo(const Answering& row, std::ostream* out) { *out << row.name; }

// The masked row expects the typed letters with their case, not the mask character. In the last
// row 300 typed characters come back as 255, the limit of the entry.
const Answering kAnswerings[] = {
    // Typing replaces the selected default.
    {"TypedThenEnter", false, [] { return TypeThen(L"Nova baza", PressKey(VK_RETURN)); },
     L"Nova baza"},
    {"TypedThenOk", false, [] { return TypeThen(L"Nova", Click(L"OK")); }, L"Nova"},
    {"MaskedTypedThenEnter", true, [] { return TypeThen(L"TajnA", PressKey(VK_RETURN)); },
     L"TajnA"},
    {"UntouchedThenEnter", false, [] { return PressKey(VK_RETURN); }, L"Stara"},
    {"TypedThenEscape", false, [] { return TypeThen(L"Nova", PressKey(VK_ESCAPE)); }, L"Stara"},
    {"TypedThenCancel", false, [] { return TypeThen(L"Nova", Click(L"Cancel")); }, L"Stara"},
    {"TypedThenWmClose", false, [] { return TypeThen(L"Nova", PostToDialog(WM_CLOSE)); }, L"Stara"},
    {"TooLongThenEnter", false,
     [] { return TypeThen(std::wstring(300, L'q'), PressKey(VK_RETURN)); },
     std::wstring(255, L'q')},
};

class PromptAnswerTest : public WindowDialogsTest,
                         public ::testing::WithParamInterface<Answering> {};

TEST_P(PromptAnswerTest, Returns) {
  const Answering& answering = GetParam();
  DialogWatcher watcher(L"Unesite lozinku", answering.action());
  const std::wstring answer =
      dialogs_.Prompt(L"Unesite lozinku", L"Lozinka:", L"Stara", answering.masked);
  ASSERT_NE(watcher.Seen().handle, nullptr);
  EXPECT_TRUE(watcher.Seen().closedByAction);
  EXPECT_EQ(answer, answering.expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, PromptAnswerTest, ::testing::ValuesIn(kAnswerings),
                         CaseName<Answering>);

// --- the full-stop rule of the application's error box ---

TEST_F(WindowDialogsTest, ErrorHandedUpByOneOfItsWindowsEndsTheBoxAndReachesTheCaller) {
  // As a control of the box (its scrolling text, say) hands up an error that escaped it.
  DialogWatcher watcher(L"Error", [](const SeenDialog& box) {
    // The message carries the address of this local. SendMessageW returns after the message has
    // been handled, so the pointer stays valid for as long as the box reads it.
    const std::exception_ptr error = std::make_exception_ptr(Error(L"Out of room"));
    ::SendMessageW(box.handle, kEscapedErrorMessage, 0, reinterpret_cast<LPARAM>(&error));
  });
  try {
    dialogs_.ShowError(L"Greska u kopiranju fajla!");
    // Reached if ShowError returns normally, which would mean the error was lost inside the box.
    ADD_FAILURE() << "the error did not come through";
  } catch (const Error& error) {
    EXPECT_EQ(error.Text(), L"Out of room");
  }
  EXPECT_TRUE(watcher.Seen().closedByAction);
}

// The rule goes by the code of the last character: above "." (0x2E) a stop is added, otherwise the
// text stays as it is. So "]" (0x5D) gets one and ")" (0x29) doesn't, and an empty text stays
// empty.
TEST(WithFullStopTest, AppendsAFullStopOnlyAfterCodesAboveIt) {
  const struct {
    std::wstring text;
    std::wstring expected;
  } cases[] = {
      {L"", L""},
      {L"Invalid file name - a", L"Invalid file name - a."},
      {L"Greska 7", L"Greska 7."},
      {L"[x]", L"[x]."},
      {L"a/", L"a/."},  // "/" is the code right above "."
      {L"a\u0161", L"a\u0161."},
      {L"a ", L"a "},
      {L"a\t", L"a\t"},
      {L"a!", L"a!"},
      {L"a\"", L"a\""},
      {L"a'", L"a'"},
      {L"a(", L"a("},
      {L"a)", L"a)"},
      {L"a,", L"a,"},
      {L"a-", L"a-"},
      {L"a.", L"a."},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(WithFullStop(text), expected) << ::testing::PrintToString(text);
  }
}

TEST_F(WindowDialogsTest, ApplicationErrorBoxShowsTheTextWithItsFullStop) {
  DialogWatcher watcher(L"Kalvendo", PressKey(VK_RETURN));
  ShowApplicationError(owner_, L"Failed to set data for IzFajl1");
  const SeenDialog& box = watcher.Seen();
  ASSERT_NE(box.handle, nullptr);
  EXPECT_EQ(box.OfClass(L"Static").at(1).text, L"Failed to set data for IzFajl1.");
}

}  // namespace
}  // namespace kalvendo::test
