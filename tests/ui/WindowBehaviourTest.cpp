/*
 * Drives the main window through the messages its controls would get from a user, then checks what
 * it shows, which controls are usable, which boxes appeared and what was stored. A test usually
 * writes procedures into the settings key, reopens the window so that it lists them, chooses one
 * through the selector and presses buttons. Answers to boxes are set in `dialogs_` before the
 * click that raises them, because the click is sent, not posted, and returns only when the window
 * has handled it. Boxes that were shown collect in `dialogs_.shown`, so a test that compares the
 * whole list clears it after any unlocking.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "MainWindowFixture.h"
#include "lock/PasswordVerifier.h"
#include "support/DialogWatcher.h"
#include "support/TempFolder.h"
#include "ui/controls/SystemCalls.h"
#include "win/Handles.h"

namespace kalvendo::test {
namespace {

// Both New and Rename raise this error box when pressed before editing is unlocked.
constexpr wchar_t kEditNotAllowed[] = L"Izmena procedura nije dozvoljena. Unesite lozinku!";

// The helpers are public because the lambdas in `kSituations` call them from outside the class.
class WindowBehaviourTest : public MainWindowTest {
 public:
  // Writes one procedure under value names ending in its number: for n = 2 the source path goes to
  // "IzFajl2" and the destination to "UFajl2".
  void StoreProcedure(int n, const std::wstring& name, const std::wstring& source,
                      const std::wstring& destination, bool overwrite, bool createFolder) {
    const auto suffix = std::to_wstring(n);
    key_.SetText(L"Procedura" + suffix, name);
    key_.SetText(L"IzFajl" + suffix, source);
    key_.SetText(L"UFajl" + suffix, destination);
    key_.SetText(L"PrepisiAkoPostoji" + suffix, overwrite ? L"1" : L"0");
    key_.SetText(L"KreirajDirektorijum" + suffix, createFolder ? L"1" : L"0");
    // The count only grows, so procedures may be stored in any order: storing 2 and then 1 leaves
    // it at 2. A missing count is taken as 0.
    const int count = key_.Has(L"BrojProcedura") ? std::stoi(key_.GetText(L"BrojProcedura")) : 0;
    key_.SetText(L"BrojProcedura", std::to_wstring(std::max(n, count)));
  }

  // Stored procedures are listed when the window is shown: a fresh window lists them.
  void Reopen() {
    Destroy();
    Open();
  }

  // Chooses a line of the selector as the user does: the list opens and closes on it.
  void CloseUp(int position) {
    // CB_SETCURSEL sends no notification to the parent, so it is the closing of the list that
    // makes the window load the line. Position 0 is the placeholder; procedure n stands at
    // position n.
    const HWND selector = Control(L"cobProcedura");
    ::SendMessageW(selector, CB_SHOWDROPDOWN, TRUE, 0);
    ::SendMessageW(selector, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    ::SendMessageW(selector, CB_SHOWDROPDOWN, FALSE, 0);
  }

  // Returns after the button's handler has finished, with any box it showed already answered, so a
  // test may check the result on its next line.
  void Click(const wchar_t* name) { ::SendMessageW(Control(name), BM_CLICK, 0, 0); }

  // Presses Copy and takes the window's messages until the run is over.
  void Copy() {
    Click(L"sbCopy");
    FinishTheRun();
  }

  // The answers are queued in the order the boxes come: the entry for the password prompt, then
  // "no" to the question that follows an accepted password. Tests of a wrong or blank entry queue
  // only the entry, as no question follows there.
  void UnlockWith(const std::wstring& entry) {
    dialogs_.Type(entry).Answer(false);
    Click(L"sbUnLock");
  }

  // The text as displayed, which is not always the bare path: one with a space in it is shown in
  // quotes.
  std::wstring ShownText(const wchar_t* name) const { return TextOf(Control(name)); }
};

// The usable state of the controls the behaviour decides about.
struct Usable {
  // The order must match the list in `Read()` and the columns of `kSituations`. All ten are bool,
  // so the compiler would accept two of them swapped.
  bool copy, rename, source, destination, overwrite, createFolder, save, add, unlock, close;
  friend bool operator==(const Usable&, const Usable&) = default;
  // Used by googletest to print both sides of a failed comparison. Flags come out as 0 or 1, so
  // "paths 10" means the source field is usable and the destination field is not.
  friend std::ostream& operator<<(std::ostream& out, const Usable& u) {
    return out << "Copy " << u.copy << " Rename " << u.rename << " paths " << u.source
               << u.destination << " boxes " << u.overwrite << u.createFolder << " Save " << u.save
               << " New " << u.add << " Unlock " << u.unlock << " Close " << u.close;
  }
};

// `reach` runs on a window that already lists procedure 1. `name` becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct Situation {
  const char* name;
  std::function<void(WindowBehaviourTest&)> reach;
  Usable expected;
};

// Runs its one test body once for each entry of `kSituations`.
class EnabledStatesTest : public WindowBehaviourTest,
                          public testing::WithParamInterface<Situation> {
 protected:
  // Listed in the order of the fields of `Usable`.
  Usable Read() const {
    return {Enabled(L"sbCopy"),
            Enabled(L"sbIzmena"),
            Enabled(L"fneFajl"),
            Enabled(L"fneKopiratiU"),
            Enabled(L"chkPrepisiAkoPostoji"),
            Enabled(L"chkKreirajDirektorijum"),
            Enabled(L"sbZapamti"),
            Enabled(L"sbNova"),
            Enabled(L"sbUnLock"),
            Enabled(L"sbClose")};
  }

  // A member rather than a local, so that the source file stays in place while the situation is
  // reached and read.
  TempFolder folder_;
};

// The table shows two separate rules. Copy and Rename need a chosen procedure in either mode,
// while the path fields need edit mode as well; the boxes and Save stay usable in edit mode even
// on the placeholder.
TEST_P(EnabledStatesTest, FollowTheModeAndTheSelection) {
  // Procedure 1 keeps the options the boxes show at start, so only a change of mode or the
  // placeholder changes the boxes.
  WriteBytes(folder_ / L"izvor.gdb", "baza");
  StoreProcedure(1, L"Prva", folder_ / L"izvor.gdb", folder_ / L"kopija.gdb", true, true);
  Reopen();
  GetParam().reach(*this);
  EXPECT_EQ(Read(), GetParam().expected);
}

// clang-format off
const Situation kSituations[] = {
  //                                                                                   Copy   Rename src    dst    over   folder Save   New   Unlock Close
  {"Start",                       [](WindowBehaviourTest&) {},                         {false, false, false, false, false, false, false, true, true,  true}},
  {"CopyModeProcedure",           [](WindowBehaviourTest& t) { t.CloseUp(1); },        {true,  true,  false, false, false, false, false, true, true,  true}},
  {"CopyModePlaceholder",         [](WindowBehaviourTest& t) { t.CloseUp(0); },        {false, false, false, false, false, false, false, true, true,  true}},
  {"EditModeProcedure",           [](WindowBehaviourTest& t) { t.UnlockWith(L"kalvendo"); t.CloseUp(1); },
                                                                                       {true,  true,  true,  true,  true,  true,  true,  true, false, true}},
  {"EditModePlaceholder",         [](WindowBehaviourTest& t) { t.UnlockWith(L"kalvendo"); t.CloseUp(0); },
                                                                                       {false, false, false, false, true,  true,  true,  true, false, true}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Situations, EnabledStatesTest, testing::ValuesIn(kSituations),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Reads the same ten controls before the run and again while its outcome is on the screen, so the
// two lists may differ in the first entry only.
TEST_F(WindowBehaviourTest, DuringACopyRunOnlyCopyIsDisabled) {
  TempFolder folder;
  WriteBytes(folder / L"izvor.gdb", "baza");
  StoreProcedure(1, L"Prva", folder / L"izvor.gdb", folder / L"kopija.gdb", true, true);
  Reopen();
  // In edit & copy mode every control but Unlock, whose one attempt is used, is usable before
  // the run, so a run that disabled any of them would show.
  UnlockWith(L"kalvendo");
  CloseUp(1);
  const wchar_t* const names[] = {L"sbCopy",
                                  L"sbIzmena",
                                  L"fneFajl",
                                  L"fneKopiratiU",
                                  L"chkPrepisiAkoPostoji",
                                  L"chkKreirajDirektorijum",
                                  L"sbZapamti",
                                  L"sbNova",
                                  L"sbUnLock",
                                  L"sbClose"};
  std::vector<bool> before;
  for (const wchar_t* name : names) before.push_back(Enabled(name));
  ASSERT_EQ(before,
            (std::vector<bool>{true, true, true, true, true, true, true, true, false, true}));
  // Filled from the hook, which is set after unlocking so that the unlock's own boxes add nothing.
  // Each box adds ten entries, so the comparison below also fails if a second box opens.
  std::vector<bool> atTheEnd;
  // The outcome's box opens while the run still holds Copy disabled.
  dialogs_.onShow = [&](const Shown&) {
    for (const wchar_t* name : names) atTheEnd.push_back(Enabled(name));
  };
  // Drops the boxes of the unlocking, leaving only the outcome of the run to compare.
  dialogs_.shown.clear();
  Copy();
  EXPECT_EQ(atTheEnd,
            (std::vector<bool>{false, true, true, true, true, true, true, true, false, true}));
  EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Information(L"Kopiranje ja zavrseno!")});
  EXPECT_TRUE(Enabled(L"sbCopy"));
  EXPECT_EQ(TfrmMainInside::StatusText(*form_), L"Kopiranje fajla je zavrseno");
  EXPECT_EQ(ReadBytes(folder / L"kopija.gdb"), "baza");
}

TEST_F(WindowBehaviourTest, ABareDestinationNameHasNoFolderToCopyInto) {
  // Its folder is empty, which is no folder: "create folder" off refuses it as a missing folder,
  // on fails before anything is made. The current folder, which the browse dialogs move, is not
  // taken for it.
  TempFolder folder;
  WriteBytes(folder / L"izvor.gdb", "baza");
  StoreProcedure(1, L"Bez", folder / L"izvor.gdb", L"kopija.gdb", true, false);
  StoreProcedure(2, L"Sa", folder / L"izvor.gdb", L"kopija.gdb", true, true);
  Reopen();
  // Makes the temporary folder the current one. A copy that resolved the bare name against the
  // current folder would then leave "kopija.gdb" there, where the listing at the end would find
  // it.
  test::CurrentFolder current(folder.Path());
  // The same bare name ends in a different box depending on "create folder": procedure 1 has it
  // off, procedure 2 has it on.
  const std::pair<int, Shown> runs[] = {
      {1, Shown::Error(L"Direktorijum u koji se fajl kopira ne postoji. Kopiranje nije moguce!")},
      {2, Shown::Error(L"Greska u kopiranju fajla!")},
  };
  for (const auto& [position, box] : runs) {
    CloseUp(position);
    // The hookless list of boxes carries over from one run to the next, so it is emptied for each.
    dialogs_.shown.clear();
    Copy();
    EXPECT_EQ(dialogs_.shown, std::vector<Shown>{box}) << "procedure " << position;
    EXPECT_TRUE(Enabled(L"sbCopy"));
  }
  // Only the source is left, so neither run made a file or a folder.
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"izvor.gdb"});
}

TEST_F(WindowBehaviourTest, InputWaitingWhenACopyStartsCannotStartASecondRun) {
  TempFolder folder;
  WriteBytes(folder / L"izvor.gdb", "baza");
  StoreProcedure(1, L"Prva", folder / L"izvor.gdb", folder / L"prva.gdb", true, true);
  StoreProcedure(2, L"Druga", folder / L"izvor.gdb", folder / L"druga.gdb", true, true);
  Reopen();
  CloseUp(1);
  // Waiting for the run's one pass over messages: an arrow key on the closed list, which
  // changes the selection and reloads the fields, and a click on Copy, as the button and as the
  // notification it sends.
  const HWND copy = Control(L"sbCopy");
  ::PostMessageW(Control(L"cobProcedura"), WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageW(copy, BM_CLICK, 0, 0);
  ::PostMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(copy), BN_CLICKED),
                 reinterpret_cast<LPARAM>(copy));
  std::vector<bool> copyUsableAtTheBox;
  dialogs_.onShow = [&](const Shown&) { copyUsableAtTheBox.push_back(Enabled(L"sbCopy")); };
  Copy();
  EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Information(L"Kopiranje ja zavrseno!")});
  // One entry means one run ended, and false means Copy was still disabled at that moment.
  EXPECT_EQ(copyUsableAtTheBox, std::vector<bool>{false});
  // The run keeps the paths it started with: the selection moved on to procedure 2 during it, yet
  // the first destination was written and the second was not.
  EXPECT_EQ(ReadBytes(folder / L"prva.gdb"), "baza");
  EXPECT_FALSE(Exists(folder / L"druga.gdb"));
  // The selection change was handled: the second procedure is shown, and Copy is usable for it.
  EXPECT_EQ(form_->SelectedPosition(), 2);
  EXPECT_EQ(form_->DestinationPath(), folder / L"druga.gdb");
  EXPECT_TRUE(Enabled(L"sbCopy"));
}

TEST_F(WindowBehaviourTest, AnimationKeepsMovingThroughACopy) {
  TempFolder folder;
  {
    // Opened without sharing, so the handle must be closed at the end of this block or the copy
    // could not open the file.
    const UniqueHandle file(
        OwnFileHandle(::CreateFileW((folder / L"velika.gdb").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    ASSERT_TRUE(file);
    LARGE_INTEGER size{};
    // 1 << 30 is 1,073,741,824 bytes. Moving the end of the file gives it that size without
    // writing the contents, so the copy has enough to do for the timer to draw meanwhile.
    size.QuadPart = 1ll << 30;
    ASSERT_TRUE(::SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.get()));
  }
  StoreProcedure(1, L"Velika", folder / L"velika.gdb", folder / L"kopija.gdb", true, true);
  Reopen();
  CloseUp(1);
  std::uint64_t framesAtTheEnd = 0;
  // Starts at the value that fails the check below, as the frame count does, so a run that showed
  // no box cannot pass.
  bool animationShown = true;
  dialogs_.onShow = [&](const Shown&) {
    framesAtTheEnd = AnimatedImageInside::FramesDrawn(TfrmMainInside::Animation(*form_));
    animationShown = ::IsWindowVisible(Control(L"anmKopiranje")) != FALSE;
  };
  Copy();
  ASSERT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Information(L"Kopiranje ja zavrseno!")});
  // The animation moved on while the copy ran (how far depends on how fast this machine copies:
  // its pace is measured by the animation benchmark).
  EXPECT_GE(framesAtTheEnd, 3u);
  // The animation is already hidden when the outcome's box opens.
  EXPECT_FALSE(animationShown);
  const RECT box = ClientRectOf(Control(L"anmKopiranje"));
  EXPECT_EQ(box.bottom - box.top, 32);  // one frame's size once it has stopped
}

// New is usable at start, so the refusal comes from its handler. It comes before anything changes:
// no procedure is added and no count is written.
TEST_F(WindowBehaviourTest, NewAtStartShowsTheEditCheckError) {
  Click(L"sbNova");
  EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Error(kEditNotAllowed)});
  EXPECT_EQ(TfrmMainInside::ProcedureCount(*form_), 0);
  EXPECT_FALSE(key_.Has(L"BrojProcedura"));
}

// Rename too is usable in copy mode once a procedure is chosen, and refuses only when pressed. The
// paths need not exist for the fields to show them.
TEST_F(WindowBehaviourTest, RenameInCopyModeShowsTheEditCheckError) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  Reopen();
  CloseUp(1);
  EXPECT_EQ(ShownText(L"fneFajl"), L"C:\\a.gdb");
  Click(L"sbIzmena");
  EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Error(kEditNotAllowed)});
  EXPECT_EQ(key_.GetText(L"Procedura1"), L"Prva");
}

// The typed text names the procedure, and its paths are filled with default texts holding its
// number. They are stored at once, which is why Save is off although the fields have just been
// filled.
TEST_F(WindowBehaviourTest, NewInEditModeAddsTheProcedureAndShowsIt) {
  UnlockWith(L"kalvendo");
  dialogs_.Type(L"Nova");
  Click(L"sbNova");
  EXPECT_EQ(TfrmMainInside::ProcedureCount(*form_), 1);
  EXPECT_EQ(form_->SelectedPosition(), 1);
  EXPECT_EQ(ShownText(L"fneFajl"), L"\"Fajl1 procedure 1\"");
  EXPECT_EQ(ShownText(L"fneKopiratiU"), L"\"Fajl2 procedure 1\"");
  EXPECT_TRUE(Enabled(L"sbCopy"));
  EXPECT_TRUE(Enabled(L"fneFajl"));
  EXPECT_FALSE(Enabled(L"sbZapamti"));
  // Stored without the quotes that the field shows.
  EXPECT_EQ(key_.GetText(L"UFajl1"), L"Fajl2 procedure 1");
}

// Procedure 1 is chosen first so that the fields hold paths and both boxes are ticked; otherwise
// there would be nothing to see emptied.
TEST_F(WindowBehaviourTest, PlaceholderInEditModeEmptiesTheFieldsAndClearsTheBoxes) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  Reopen();
  UnlockWith(L"kalvendo");
  CloseUp(1);
  CloseUp(0);
  EXPECT_EQ(ShownText(L"fneFajl"), L"");
  EXPECT_EQ(ShownText(L"fneKopiratiU"), L"");
  EXPECT_FALSE(form_->Overwrite());
  EXPECT_FALSE(form_->CreateFolder());
  EXPECT_TRUE(Enabled(L"chkPrepisiAkoPostoji"));
  EXPECT_FALSE(Enabled(L"fneFajl"));
  EXPECT_FALSE(Enabled(L"sbCopy"));
}

TEST_F(WindowBehaviourTest, ProcedureWithOtherOptionsEnablesSaveWithNothingEdited) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  StoreProcedure(2, L"Druga", L"C:\\c.gdb", L"C:\\d.gdb", false, true);
  Reopen();
  UnlockWith(L"kalvendo");
  CloseUp(1);
  // Save is usable after unlocking and choosing, so it is switched off here. Procedure 2 differs
  // from 1 in its overwrite option, and loading it changes that box, which switches Save on again.
  Click(L"sbZapamti");
  ASSERT_FALSE(Enabled(L"sbZapamti"));
  CloseUp(2);
  EXPECT_TRUE(Enabled(L"sbZapamti"));
}

TEST_F(WindowBehaviourTest, PathDialogEnablesSaveAndShowsOnlyAChosenPath) {
  TempFolder folder;
  StoreProcedure(1, L"Prva", folder / L"a.gdb", folder / L"b.gdb", true, true);
  Reopen();
  UnlockWith(L"kalvendo");
  CloseUp(1);
  Click(L"sbZapamti");
  // A text to be cleared: it shows below that opening the dialog empties the status bar.
  form_->SetStatusText(L"stara poruka");
  {
    // The watcher must exist before the key is sent, since the modal dialog keeps SendMessage from
    // returning until something closes it. WM_SYSKEYDOWN with VK_DOWN is Alt+Down.
    DialogWatcher cancel(L"Browse", PressKey(VK_ESCAPE));
    ::SendMessageW(Control(L"fneFajl"), WM_SYSKEYDOWN, VK_DOWN, 0);
    EXPECT_NE(cancel.Seen().handle, nullptr);
  }
  // Save is switched on by opening the dialog, even though it was cancelled and the path stayed as
  // it was.
  EXPECT_TRUE(Enabled(L"sbZapamti"));
  EXPECT_EQ(TfrmMainInside::StatusText(*form_), L"");
  EXPECT_EQ(ShownText(L"fneFajl"), folder / L"a.gdb");
  EXPECT_EQ(::GetFocus(), Control(L"fneFajl"));

  const std::wstring chosen = folder / L"nova baza.gdb";
  {
    DialogWatcher choose(L"Browse", TypeThen(chosen, PressKey(VK_RETURN)));
    Click(L"sbZapamti");  // nothing to save any more: Save is off again until the dialog
    ::SendMessageW(Control(L"fneKopiratiU"), WM_SYSKEYDOWN, VK_DOWN, 0);
    EXPECT_NE(choose.Seen().handle, nullptr);
  }
  // The chosen name holds a space, so the field shows it in quotes, while `DestinationPath()` and
  // the stored value below have none.
  EXPECT_EQ(ShownText(L"fneKopiratiU"), L"\"" + chosen + L"\"");
  EXPECT_EQ(form_->DestinationPath(), chosen);
  Click(L"sbZapamti");
  EXPECT_EQ(key_.GetText(L"UFajl1"), chosen);
}

TEST_F(WindowBehaviourTest, ThePathFieldsButtonOpensTheBrowseDialog) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  Reopen();
  UnlockWith(L"kalvendo");
  CloseUp(1);
  // Switches Save off first, so that finding it usable at the end can only come from the dialog.
  Click(L"sbZapamti");
  // The button lies just above its field.
  const HWND button = ::GetWindow(Control(L"fneKopiratiU"), GW_HWNDPREV);
  ASSERT_EQ(TextOf(button), L"...");
  DialogWatcher cancel(L"Browse", PressKey(VK_ESCAPE));
  ::SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_NE(cancel.Seen().handle, nullptr);
  EXPECT_TRUE(Enabled(L"sbZapamti"));
}

// A BM_CLICK (as a screen reader's press may send it) reaches a disabled button of the system's
// class as a click under Wine; a disabled path field's button still opens nothing.
TEST_F(WindowBehaviourTest, DisabledBrowseButtonOpensNoDialog) {
  const HWND button = ::GetWindow(Control(L"fneFajl"), GW_HWNDPREV);
  ASSERT_EQ(TextOf(button), L"...");
  // At start no procedure is chosen and editing is locked, so the field and its button are
  // disabled.
  ASSERT_FALSE(::IsWindowEnabled(button));
  // Would close a dialog that did open, so that a failure is reported instead of the test hanging.
  DialogWatcher none(L"Browse", PressKey(VK_ESCAPE));
  ::SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(none.Seen().handle, nullptr);
}

// Both options are stored as off while the boxes start ticked, so loading the procedure changes
// them and switches Save on, even in copy mode.
TEST_F(WindowBehaviourTest, AfterAFailedUnlockABoxChangeEnablesSaveWhichWritesTheLoadedValues) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", false, false);
  Reopen();
  dialogs_.Cancel();
  Click(L"sbUnLock");
  EXPECT_FALSE(Enabled(L"sbUnLock"));
  EXPECT_EQ(TextOf(form_->Handle()), L"Kalvendo [copy mode]");
  CloseUp(1);
  EXPECT_TRUE(Enabled(L"sbZapamti"));
  // Changes the stored path behind the window's back. Save then writes the path loaded earlier
  // over it, without reading the key again.
  key_.SetText(L"IzFajl1", L"C:\\changed meanwhile.gdb");
  Click(L"sbZapamti");
  EXPECT_EQ(key_.GetText(L"IzFajl1"), L"C:\\a.gdb");
  EXPECT_EQ(key_.GetText(L"PrepisiAkoPostoji1"), L"0");
  EXPECT_FALSE(Enabled(L"sbZapamti"));
}

TEST_F(WindowBehaviourTest, UnlockRunsTheCloseUpUnlessTheEntryWasBlank) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  Reopen();
  form_->SelectPosition(1);  // chosen without a close-up: the fields still show nothing
  dialogs_.Type(L"   ");
  Click(L"sbUnLock");
  EXPECT_EQ(ShownText(L"fneFajl"), L"");
  // Only the prompt itself: a blank entry brings no error box.
  EXPECT_TRUE(dialogs_.shown.size() == 1);

  Reopen();
  form_->SelectPosition(1);
  dialogs_.Type(L"pogresna");
  Click(L"sbUnLock");
  // The last box, because the list also holds the prompts.
  EXPECT_EQ(dialogs_.shown.back(), Shown::Error(L"Pogresna lozinka!"));
  // The refused entry still ran the close-up: the path is loaded and Copy is usable, but the field
  // stays locked.
  EXPECT_EQ(ShownText(L"fneFajl"), L"C:\\a.gdb");
  EXPECT_FALSE(Enabled(L"fneFajl"));
  EXPECT_TRUE(Enabled(L"sbCopy"));
  EXPECT_EQ(TfrmMainInside::EditAllowed(*form_), 0);
}

TEST_F(WindowBehaviourTest, ArrowKeysOnTheClosedListReloadTheFieldsOnce) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  // The bar is not allowed in a file name, so each loading of this procedure raises one error box.
  // The number of boxes thus tells how often the fields were loaded.
  StoreProcedure(2, L"Druga", L"C:\\c.gdb", L"C:\\x|y.gdb", true, true);
  Reopen();
  CloseUp(1);
  ::SendMessageW(Control(L"cobProcedura"), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(form_->SelectedPosition(), 2);
  EXPECT_EQ(ShownText(L"fneFajl"), L"C:\\c.gdb");
  EXPECT_EQ(dialogs_.shown,
            std::vector<Shown>{Shown::ApplicationError(L"Invalid file name - C:\\x|y.gdb")});
}

// Counts the selection changes the selector reports to its window.
LRESULT CALLBACK CountSelectionChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR count) {
  // `count` is the address of the test's counter, handed over when the subclass was set. The
  // message is passed on below, so the window still handles it as usual.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) ++*reinterpret_cast<int*>(count);
  return late::DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(WindowBehaviourTest, ArrowKeysInTheOpenListReloadTheFieldsOnlyWhenItCloses) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  StoreProcedure(2, L"Druga", L"C:\\c.gdb", L"C:\\x|y.gdb", true, true);
  Reopen();
  CloseUp(1);
  const HWND selector = Control(L"cobProcedura");
  int selectionChanges = 0;
  late::SetWindowSubclass(form_->Handle(), CountSelectionChanges, 1,
                          reinterpret_cast<DWORD_PTR>(&selectionChanges));
  ::SendMessageW(selector, CB_SHOWDROPDOWN, TRUE, 0);
  ::SendMessageW(selector, WM_KEYDOWN, VK_DOWN, 0);
  // Removed before the ASSERT, which may leave the test: the window would otherwise go on writing
  // to a counter that no longer exists.
  late::RemoveWindowSubclass(form_->Handle(), CountSelectionChanges, 1);
  // The window was told of the change, so the old path in the field below shows that it held the
  // loading back while the list was open.
  ASSERT_EQ(selectionChanges, 1);
  EXPECT_EQ(form_->SelectedPosition(), 2);
  EXPECT_EQ(ShownText(L"fneFajl"), L"C:\\a.gdb");
  EXPECT_TRUE(dialogs_.shown.empty());

  ::SendMessageW(selector, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(ShownText(L"fneFajl"), L"C:\\c.gdb");
  EXPECT_EQ(dialogs_.shown,
            std::vector<Shown>{Shown::ApplicationError(L"Invalid file name - C:\\x|y.gdb")});
}

// The source path is refused first, so nothing after it happens: Copy and Rename stay off, the
// status text stays, and the overwrite box keeps its tick although the procedure is stored with it
// off.
TEST_F(WindowBehaviourTest, RefusedStoredPathStopsTheCloseUpAtItsFirstStep) {
  StoreProcedure(1, L"Prva", L"a|b", L"C:\\b.gdb", false, false);
  Reopen();
  form_->SetStatusText(L"stara poruka");
  CloseUp(1);
  EXPECT_EQ(dialogs_.shown,
            std::vector<Shown>{Shown::ApplicationError(L"Invalid file name - a|b")});
  EXPECT_FALSE(Enabled(L"sbCopy"));
  EXPECT_FALSE(Enabled(L"sbIzmena"));
  EXPECT_EQ(ShownText(L"fneFajl"), L"");
  EXPECT_TRUE(form_->Overwrite());
  EXPECT_EQ(TfrmMainInside::StatusText(*form_), L"stara poruka");
}

TEST_F(WindowBehaviourTest, ClickingABoxRaisesItsChangeEvent) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  Reopen();
  UnlockWith(L"kalvendo");
  CloseUp(1);
  // With Save off and a text in the status bar, both effects of the box's change can be seen
  // below.
  Click(L"sbZapamti");
  form_->SetStatusText(L"stara poruka");
  Click(L"chkKreirajDirektorijum");
  EXPECT_FALSE(form_->CreateFolder());
  EXPECT_TRUE(Enabled(L"sbZapamti"));
  EXPECT_EQ(TfrmMainInside::StatusText(*form_), L"");
}

TEST_F(WindowBehaviourTest, ClosingDropsUnsavedChangesWithoutAQuestion) {
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true);
  Reopen();
  UnlockWith(L"kalvendo");
  CloseUp(1);
  Click(L"chkPrepisiAkoPostoji");
  ASSERT_TRUE(Enabled(L"sbZapamti"));
  // Unlocking has already shown boxes, so closing is checked by the count not growing.
  const auto shown = dialogs_.shown.size();
  Click(L"sbClose");
  EXPECT_FALSE(::IsWindow(form_->Handle()));
  EXPECT_EQ(dialogs_.shown.size(), shown);
  // Still the value stored at the beginning, although the box was clicked off.
  EXPECT_EQ(key_.GetText(L"PrepisiAkoPostoji1"), L"1");
}

TEST_F(WindowBehaviourTest, CloseDuringTheCopysMessagePassWaitsForTheRunToEnd) {
  TempFolder folder;
  WriteBytes(folder / L"izvor.gdb", "baza");
  StoreProcedure(1, L"Prva", folder / L"izvor.gdb", folder / L"kopija.gdb", true, true);
  Reopen();
  CloseUp(1);
  // Kept for the last check, made after the window has been destroyed.
  const HWND window = form_->Handle();
  ::PostMessageW(window, WM_CLOSE, 0, 0);  // handled in the run's one pass over messages
  Copy();
  EXPECT_TRUE(::IsWindow(window));
  EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Information(L"Kopiranje ja zavrseno!")});
  // The close held back during the run takes effect once the waiting messages are dispatched.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(WindowBehaviourTest, WaitCursorShowsWhileTheStoredPasswordIsChecked) {
  key_.SetText(L"lozinka", MakePasswordVerifier(L"tajna"));
  // A shared system cursor: its handle can be compared directly and must not be destroyed.
  const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
  // The cursor on the screen, as another thread sees it while this one is busy checking.
  std::atomic<bool> checking = true;
  std::atomic<bool> waitSeen = false;
  std::thread watcher([&] {
    while (checking) {
      CURSORINFO info{};
      info.cbSize = sizeof(info);
      if (::GetCursorInfo(&info) && info.hCursor == wait) waitSeen = true;
      ::Sleep(5);
    }
  });
  std::vector<bool> waitingAtBox;
  dialogs_.onShow = [&](const Shown&) { waitingAtBox.push_back(::GetCursor() == wait); };
  UnlockWith(L"tajna");
  // The thread is stopped and joined before any check. Destroying a thread that is still joinable
  // ends the whole process, and this one refers to the test's locals.
  checking = false;
  watcher.join();
  EXPECT_TRUE(waitSeen);
  // Neither the password prompt nor the question after it had the wait cursor.
  EXPECT_EQ(waitingAtBox, (std::vector{false, false}));
  EXPECT_NE(::GetCursor(), wait);
  EXPECT_EQ(TfrmMainInside::EditAllowed(*form_), 1);
}

}  // namespace
}  // namespace kalvendo::test
