#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "catalogue/ProcedureCatalogue.h"
#include "support/TempFolder.h"
#include "win/Error.h"
#include "win/Handles.h"

namespace kalvendo::test {
namespace {

struct ControlState {
  const wchar_t* name;
  const wchar_t* windowClass;
  int left, top, width, height;
  const wchar_t* text;
  bool enabled;
  bool visible;
};

TEST_F(MainWindowTest, FirstRunShowsEveryControlAsDesigned) {
  RECT window;
  ::GetWindowRect(form_->Handle(), &window);
  EXPECT_EQ(window.left, 325);
  EXPECT_EQ(window.top, 146);
  EXPECT_EQ(window.right - window.left, 704);
  EXPECT_EQ(window.bottom - window.top, 237);
  EXPECT_EQ(TextOf(form_->Handle()), L"Kalvendo [copy mode]");

  // clang-format off
  const ControlState controls[] = {
    {L"lblProcedura",           L"Static",                16,  24,  52, 13, L"Procedura:",                          true,  true},
    {L"cobProcedura",           L"ComboBox",              72,  15, 441, 28, kPlaceholderLine,                       true,  true},
    {L"lblFajl",                L"Static",                16,  51,  22, 13, L"Fajl :",                              true,  true},
    {L"fneFajl",                L"Edit",                  16,  67, 665, 21, L"",                                    false, true},
    {L"Label1",                 L"Static",                16, 105,  50, 13, L"Kopirati u :",                        true,  true},
    {L"fneKopiratiU",           L"Edit",                  16, 121, 665, 21, L"",                                    false, true},
    {L"chkPrepisiAkoPostoji",   L"Button",                16, 156, 152, 17, L"Ako fajl postoji prepisati ga",       false, true},
    {L"chkKreirajDirektorijum", L"Button",               264, 157, 182, 17, L"Kreiraj direktorijum ako ne postoji", false, true},
    {L"sbZapamti",              L"KalvendoFlatButton",   521,  16,  27, 25, L"",                                    false, true},
    {L"sbNova",                 L"KalvendoFlatButton",   553,  16,  27, 25, L"",                                    true,  true},
    {L"sbIzmena",               L"KalvendoFlatButton",   581,  16,  27, 25, L"",                                    false, true},
    {L"sbUnLock",               L"KalvendoFlatButton",   617,  16,  27, 25, L"",                                    true,  true},
    {L"sbClose",                L"KalvendoFlatButton",   655,  15,  27, 26, L"",                                    true,  true},
    {L"sbCopy",                 L"KalvendoFlatButton",   592, 151,  88, 26, L"Kopiraj",                             false, true},
    {L"anmKopiranje",           L"KalvendoAnimatedImage", 331, 91,  32, 31, L"",                                    true,  false},
  };
  // The status bar stands along the bottom edge of the client area at the full width: at 0,191,
  // 696 x 19 where the system's frame leaves the designed 696 x 210 (Wine 8 and Windows' classic
  // look); Wine 10's taller caption leaves 7 pixels less.
  RECT client;
  ::GetClientRect(form_->Handle(), &client);
  EXPECT_EQ(client.right, 696);
  const ControlState statusBar{L"sbMain", L"msctls_statusbar32", 0, client.bottom - 19, 696, 19,
                               L"",       true,                  true};
  // clang-format on
  std::vector<ControlState> expectedStates(std::begin(controls), std::end(controls));
  expectedStates.push_back(statusBar);
  for (const auto& expected : expectedStates) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(expected.name)));
    const HWND control = Control(expected.name);
    ASSERT_NE(control, nullptr);
    std::wstring windowClass(64, L'\0');
    windowClass.resize(static_cast<std::size_t>(
        ::GetClassNameW(control, windowClass.data(), static_cast<int>(windowClass.size()))));
    EXPECT_EQ(windowClass, expected.windowClass);
    const RECT rect = ClientRectOf(control);
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.top, expected.top);
    EXPECT_EQ(rect.right - rect.left, expected.width);
    EXPECT_EQ(rect.bottom - rect.top, expected.height);
    EXPECT_EQ(TextOf(control), expected.text);
    EXPECT_EQ(::IsWindowEnabled(control) != FALSE, expected.enabled);
    EXPECT_EQ(::IsWindowVisible(control) != FALSE, expected.visible);
  }

  EXPECT_EQ(::SendMessageW(Control(L"cobProcedura"), CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(form_->SelectedPosition(), 0);
  EXPECT_TRUE(form_->Overwrite());
  EXPECT_TRUE(form_->CreateFolder());
  EXPECT_EQ(TfrmMainInside::StatusText(*form_), L"");
  EXPECT_EQ(::GetFocus(), Control(L"cobProcedura"));
  EXPECT_EQ(TfrmMainInside::EditAllowed(*form_), 0);
  EXPECT_EQ(TfrmMainInside::ProcedureCount(*form_), 0);
  EXPECT_TRUE(dialogs_.shown.empty());
}

// Measured in the font each control really uses, which is MS Sans Serif only where it exists:
// ctest runs this test a second time in a Wine prefix without Wine's own fonts.
TEST_F(MainWindowTest, EveryLabelAndBoxHasRoomForItsWholeText) {
  for (const wchar_t* name : {L"lblProcedura", L"lblFajl", L"Label1", L"chkPrepisiAkoPostoji",
                              L"chkKreirajDirektorijum"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    const HWND control = Control(name);
    const std::wstring text = TextOf(control);
    const WindowDc dc(control);
    const SelectedObject font(dc.Get(),
                              reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ASSERT_TRUE(
        ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size));
    // A check box draws its mark and a gap before the text.
    const bool box = std::wstring_view(name).starts_with(L"chk");
    const int needed = size.cx + (box ? ::GetSystemMetrics(SM_CXMENUCHECK) + 3 : 0);
    const RECT rect = ClientRectOf(control);
    EXPECT_GE(rect.right - rect.left, needed);
  }
  // A label that grows for its text grows under the control beside it, which keeps its place.
  EXPECT_EQ(ClientRectOf(Control(L"cobProcedura")).left, 72);
}

TEST_F(MainWindowTest, OnlyTheStatusBarFollowsTheWindowsEdges) {
  const HWND window = form_->Handle();
  ::SetWindowPos(window, nullptr, 0, 0, 900, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  ::GetClientRect(window, &client);
  const RECT status = ClientRectOf(Control(L"sbMain"));
  EXPECT_EQ(status.left, 0);
  EXPECT_EQ(status.right, client.right);
  EXPECT_EQ(status.bottom, client.bottom);
  const RECT copy = ClientRectOf(Control(L"sbCopy"));
  EXPECT_EQ(copy.left, 592);
  EXPECT_EQ(copy.top, 151);
  const RECT field = ClientRectOf(Control(L"fneFajl"));
  EXPECT_EQ(field.right - field.left, 665);
}

TEST_F(MainWindowTest, TabMovesThroughTheUsableFieldsInOrder) {
  // With everything usable the focus goes source, selector, destination, then the two boxes.
  for (const wchar_t* name :
       {L"fneFajl", L"fneKopiratiU", L"chkPrepisiAkoPostoji", L"chkKreirajDirektorijum"}) {
    ::EnableWindow(Control(name), TRUE);
  }
  const wchar_t* order[] = {L"fneFajl",
                            L"cobProcedura",
                            L"fneKopiratiU",
                            L"chkPrepisiAkoPostoji",
                            L"chkKreirajDirektorijum",
                            L"fneFajl"};
  HWND focus = Control(order[0]);
  for (std::size_t i = 1; i < std::size(order); ++i) {
    focus = ::GetNextDlgTabItem(form_->Handle(), focus, FALSE);
    EXPECT_EQ(focus, Control(order[i])) << testing::PrintToString(std::wstring(order[i]));
  }
}

struct PathCase {
  const wchar_t* path;
  const wchar_t* shown;  // null when the path is refused
  const wchar_t* read;
};

TEST_F(MainWindowTest, PathFieldsQuoteRefuseAndReadBackBarePaths) {
  const std::wstring longPath = L"C:\\" + std::wstring(300, L'd') + L"\\baza.gdb";
  const PathCase cases[] = {
      {L"C:\\baze\\a.gdb", L"C:\\baze\\a.gdb", L"C:\\baze\\a.gdb"},
      {L"C:\\moje baze\\a.gdb", L"\"C:\\moje baze\\a.gdb\"", L"C:\\moje baze\\a.gdb"},
      {L"Fajl2 procedure 7", L"\"Fajl2 procedure 7\"", L"Fajl2 procedure 7"},
      {L"C:\\a b|c", L"\"C:\\a b|c\"", L"C:\\a b|c"},
      {L"", L"", L""},
      {longPath.c_str(), longPath.c_str(), longPath.c_str()},
      {L"a|b", nullptr, nullptr},
      {L"C:\\baze\\<a>.gdb", nullptr, nullptr},
      {L"   ", nullptr, nullptr},
  };
  const HWND field = Control(L"fneKopiratiU");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    form_->SetDestinationPath(L"C:\\before.gdb");
    if (c.shown) {
      form_->SetDestinationPath(c.path);
      EXPECT_EQ(TextOf(field), c.shown);
      EXPECT_EQ(form_->DestinationPath(), c.read);
    } else {
      try {
        form_->SetDestinationPath(c.path);
        ADD_FAILURE() << "accepted";
      } catch (const Error& error) {
        EXPECT_EQ(error.Text(), L"Invalid file name - " + std::wstring(c.path));
      }
      EXPECT_EQ(TextOf(field), L"C:\\before.gdb");
    }
  }
}

TEST_F(MainWindowTest, PathFieldTextCannotBeTypedPastedOrCut) {
  const HWND field = Control(L"fneFajl");
  form_->SetSourcePath(L"C:\\a.gdb");
  ::EnableWindow(field, TRUE);
  // A path on the clipboard, which a paste would put into the field.
  const std::wstring pasted = L"D:\\zalepljena.gdb";
  const auto bytes = (pasted.size() + 1) * sizeof(wchar_t);
  std::unique_ptr<void, decltype(&::GlobalFree)> memory(::GlobalAlloc(GMEM_MOVEABLE, bytes),
                                                        &::GlobalFree);
  ASSERT_TRUE(memory);
  std::memcpy(::GlobalLock(memory.get()), pasted.c_str(), bytes);
  ::GlobalUnlock(memory.get());
  ASSERT_TRUE(::OpenClipboard(form_->Handle()));
  ::EmptyClipboard();
  // NOLINTNEXTLINE(bugprone-unused-return-value): the clipboard owns the memory once it holds it.
  if (::SetClipboardData(CF_UNICODETEXT, memory.get())) memory.release();
  ::CloseClipboard();
  ASSERT_FALSE(memory) << "the clipboard took no text";

  ::SendMessageW(field, EM_SETSEL, 0, -1);
  ::SendMessageW(field, WM_CHAR, L'x', 0);
  ::SendMessageW(field, WM_CUT, 0, 0);
  ::SendMessageW(field, WM_CLEAR, 0, 0);
  ::SendMessageW(field, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(field), L"C:\\a.gdb");
}

TEST_F(MainWindowTest, PictureButtonsCarryTheirTooltipsAndTakeNoFocus) {
  const HWND tooltips = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
  std::vector<std::pair<HWND, std::wstring>> tools;
  for (HWND tip = tooltips; tip; tip = ::FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    if (::GetWindow(tip, GW_OWNER) != form_->Handle()) continue;
    const auto count = ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      wchar_t text[80] = L"";
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof(tool);
      tool.lpszText = text;
      ::SendMessageW(tip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool));
      tools.emplace_back(reinterpret_cast<HWND>(tool.uId), text);
    }
  }
  const std::vector<std::pair<HWND, std::wstring>> expected{
      {Control(L"sbZapamti"), L"Snimi izmene"},
      {Control(L"sbNova"), L"Nova procedura"},
      {Control(L"sbIzmena"), L"Izmena imena procedure"},
      {Control(L"sbUnLock"), L"Otkljucaj za izmene"},
      {Control(L"sbClose"), L"Zatvori"}};
  EXPECT_EQ(tools, expected);

  const HWND focus = ::GetFocus();
  ::SendMessageW(Control(L"sbNova"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(::GetFocus(), focus);
  ::SendMessageW(Control(L"sbNova"), WM_CANCELMODE, 0, 0);
  ::ReleaseCapture();
}

TEST_F(MainWindowTest, TypingIntoTheSelectorDropsItsListDownAndSearchesIt) {
  key_.SetText(L"BrojProcedura", L"3");
  key_.SetText(L"Procedura1", L"Dnevna");
  key_.SetText(L"Procedura2", L"Mesecna");
  key_.SetText(L"Procedura3", L"Dodatna");
  Destroy();
  Open();
  const HWND selector = Control(L"cobProcedura");
  ASSERT_FALSE(::SendMessageW(selector, CB_GETDROPPEDSTATE, 0, 0));
  ::SendMessageW(selector, WM_CHAR, L'd', 0);
  EXPECT_TRUE(::SendMessageW(selector, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(form_->SelectedPosition(), 1);
  ::SendMessageW(selector, WM_CHAR, L'D', 0);
  EXPECT_EQ(form_->SelectedPosition(), 3);
  EXPECT_TRUE(::SendMessageW(selector, CB_GETDROPPEDSTATE, 0, 0));
  // Closing the list is the close-up: the fields take the chosen procedure.
  key_.SetText(L"IzFajl3", L"C:\\dodatna.gdb");
  ::SendMessageW(selector, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(form_->SourcePath(), L"C:\\dodatna.gdb");
}

TEST_F(MainWindowTest, BoxesRaiseTheirChangeEventOnlyWhenTheirStateChanges) {
  // The change event lights up Save once the unlock attempt is used.
  ::EnableWindow(Control(L"sbUnLock"), FALSE);
  form_->SetOverwrite(true);
  EXPECT_FALSE(Enabled(L"sbZapamti"));
  form_->SetCreateFolder(false);
  EXPECT_TRUE(Enabled(L"sbZapamti"));
  EXPECT_FALSE(form_->CreateFolder());
}

}  // namespace
}  // namespace kalvendo::test
