#include "ui/Main.h"

#include <utility>

#include "copy/CopyRun.h"
#include "ui/controls/Layout.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

constexpr wchar_t kWindowClass[] = L"TfrmMain";

// Work the copy's thread hands to the window's thread (lParam: the WindowThreadCall), and the end
// of the copy's run.
constexpr UINT kWindowThreadMessage = WM_APP + 2;
constexpr UINT kCopyRunEndedMessage = WM_APP + 3;

struct WindowThreadCall {
  const std::function<void()>* work;
  std::exception_ptr error;
};

// The window as designed at 96 pixels per inch; everything is scaled by the screen's setting.
constexpr int kDesignedLeft = 325;
constexpr int kDesignedTop = 146;
constexpr int kDesignedWidth = 704;
constexpr int kDesignedHeight = 237;

}  // namespace

TfrmMain::TfrmMain(std::wstring registryPath, std::wstring initialPassword, Dialogs& dialogs)
    : initialPassword_(std::move(initialPassword)),
      dialogs_(dialogs),
      section_(std::move(registryPath)),
      catalogue_(section_, *this, dialogs_) {}

TfrmMain::~TfrmMain() {
  WaitForTheRun();
  if (window_) ::DestroyWindow(window_);
}

int TfrmMain::Scale(int designed) const { return ::MulDiv(designed, dpi_, 96); }

template <typename Work>
bool TfrmMain::Guarded(Work&& work) {
  try {
    work();
    return true;
  } catch (...) {
    OnEscapedError(std::current_exception());
    return false;
  }
}

void TfrmMain::OnEscapedError(const std::exception_ptr& error) noexcept {
  try {
    // A fill of the list that the error cut short must not leave it undrawn.
    cobProcedura_.EndFill();
    dialogs_.ShowApplicationError(ErrorText(error));
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to show it with
  }
}

bool TfrmMain::Create(HINSTANCE instance) { return Create(instance, ScreenDpi()); }

bool TfrmMain::Create(HINSTANCE instance, int dpi) {
  dpi_ = dpi;
  const RECT bounds{kDesignedLeft, kDesignedTop, kDesignedLeft + Scale(kDesignedWidth),
                    kDesignedTop + Scale(kDesignedHeight)};
  // The icons come with the window class rather than with WM_SETICON on the made window: under
  // Wine each WM_SETICON hands both icons to the X server once more, 2-3 ms of every start.
  const auto icon = [instance](int width, int height) {
    return static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, width, height, LR_SHARED));
  };
  return CreateWindowOf(
             kWindowClass, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0, kCopyModeCaption,
             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, bounds, nullptr, nullptr, instance,
             icon(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)),
             icon(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON))) != nullptr;
}

void TfrmMain::Show(int showCommand) {
  int show = showCommand;
  RECT made;
  ::GetWindowRect(window_, &made);
  placementRestoreFailed_ = !Guarded([&] {
    if (const auto stored = placement_->Restore()) show = *stored;
  });
  // A placement that moved the window onto a screen of another scale than the one it was made
  // at: where the system has not said so yet, the window takes that scale now.
  RECT placed;
  ::GetWindowRect(window_, &placed);
  if (const int placedDpi = WindowDpi(window_); !::EqualRect(&made, &placed) && placedDpi != dpi_) {
    OnDpiChanged(placedDpi, placed);
  }
  Guarded([&] { FormShow(); });
  ::ShowWindow(window_, show);
  ::UpdateWindow(window_);
  // Of the focusable controls only the selector is usable at start.
  ::SetFocus(cobProcedura_.Handle());
}

bool TfrmMain::NextMessage(MSG& message) {
  while (copyRun_) {
    // The animation's frame first: a message waiting does not hold it up.
    anmKopiranje_.StepIfDue();
    if (::PeekMessageW(&message, nullptr, 0, 0,
                       PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
      return message.message != WM_QUIT;
    }
    // Waiting on the thread's message queue, as here, is also what lets Wine hand the frame just
    // drawn to the X server at once.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, anmKopiranje_.WaitBeforeNextFrame(),
                                QS_POSTMESSAGE | QS_TIMER | QS_HOTKEY | QS_PAINT | QS_SENDMESSAGE);
  }
  return ::GetMessageW(&message, nullptr, 0, 0) > 0;
}

void TfrmMain::OnWindowThread(const std::function<void()>& work) {
  if (::GetWindowThreadProcessId(window_, nullptr) == ::GetCurrentThreadId()) {
    work();
    return;
  }
  WindowThreadCall call{&work, nullptr};
  ::SendMessageW(window_, kWindowThreadMessage, 0, reinterpret_cast<LPARAM>(&call));
  if (call.error) std::rethrow_exception(call.error);
}

void TfrmMain::OnCopyRunEnded() {
  copyRun_.reset();
  if (closePending_) {
    closePending_ = false;
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

void TfrmMain::WaitForTheRun() {
  if (!copyRun_) return;
  const HANDLE over = copyRun_->OverEvent();
  // The run shows its last box through this thread: what it sends is taken meanwhile.
  while (over &&
         ::MsgWaitForMultipleObjects(1, &over, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  copyRun_.reset();
}

void TfrmMain::Dispatch(MSG& message) {
  if (PressKeyOfButton(message)) return;
  if (!::IsDialogMessageW(window_, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Only this window's own loop sees the keys: a box, a prompt and the browse dialog run loops of
// their own, so a key typed into one of them never works a button. While the selector's list is
// open the keys are the list's, as a click closes the list and presses nothing: the line marked
// in the open list is not yet the procedure that the fields show.
bool TfrmMain::PressKeyOfButton(MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (message.hwnd != window_ && !::IsChild(window_, message.hwnd)) return false;
  if (cobProcedura_.ListOpen()) return false;
  return ::TranslateAcceleratorW(window_, buttonKeys_.get(), &message) != 0;
}

LRESULT TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      placement_.emplace(section_, window_);
      FormCreate();
      return 0;
    case kEscapedErrorMessage:
      OnEscapedError(*reinterpret_cast<const std::exception_ptr*>(lParam));
      return TRUE;
    case kWindowThreadMessage: {
      auto* call = reinterpret_cast<WindowThreadCall*>(lParam);
      try {
        (*call->work)();
      } catch (...) {
        call->error = std::current_exception();
      }
      return 0;
    }
    case kCopyRunEndedMessage:
      OnCopyRunEnded();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
      // The default handling gives the window the focus, which WM_SETFOCUS hands on.
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_SETFOCUS:
      ::SetFocus(FocusTarget());
      return 0;
    case WM_COMMAND:
      // A button's key: the command is the button's id, and acts as its click (only while it
      // is enabled).
      if (HIWORD(wParam) == 1) ::SendMessageW(Item(LOWORD(wParam)), BM_CLICK, 0, 0);
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SIZE: {
      // Only the status bar follows the window's edges.
      RECT client;
      ::GetClientRect(window_, &client);
      sbMain_.FollowEdges(client);
      return 0;
    }
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_ENDSESSION:
      // Windows is ending the session: the window goes without being closed. A copy that runs
      // goes with the process, and its temporary file with it.
      if (wParam && !copyRun_) ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

LRESULT TfrmMain::OnControlColour(HDC dc, HWND control) {
  // A read-only text field shows the window colour while it is usable.
  const bool pathField = control == fneFajl_.Handle() || control == fneKopiratiU_.Handle();
  const int colour = pathField && ::IsWindowEnabled(control) ? COLOR_WINDOW : COLOR_BTNFACE;
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, ::GetSysColor(colour));
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(colour));
}

void TfrmMain::RememberFocus() {
  const HWND focus = ::GetFocus();
  if (focus && ::IsChild(window_, focus)) focusedControl_ = focus;
}

HWND TfrmMain::FocusTarget() const {
  const HWND control = focusedControl_;
  if (control && ::IsWindow(control) && ::IsWindowEnabled(control) && ::IsWindowVisible(control)) {
    return control;
  }
  // The selector is never disabled.
  return cobProcedura_.Handle();
}

void TfrmMain::OnClose() {
  // A close that arrives while a copy runs waits for the run to end: the run still works through
  // this window.
  if (copyRun_) {
    closePending_ = true;
    return;
  }
  SavePlacement(false);
  ::DestroyWindow(window_);
}

void TfrmMain::OnDestroy() {
  anmKopiranje_.Stop();
  // The window was destroyed without being closed first.
  if (!placementSaved_) SavePlacement(true);
  ::PostQuitMessage(0);
}

void TfrmMain::SavePlacement(bool destroying) {
  placementSaved_ = true;
  // After a failed restore the stored placement is left as it is.
  if (placementRestoreFailed_) return;
  Guarded([&] { placement_->Save(destroying); });
}

// --- Event handlers ---

void TfrmMain::FormCreate() {
  // A new lock starts in copy mode: EditAllowed is 0.
  lock_.emplace(section_, *this, dialogs_, initialPassword_);
}

void TfrmMain::FormShow() { catalogue_.LoadProcedureList(); }

void TfrmMain::cobProceduraCloseUp() {
  cobProcedura_.NoteShown();
  catalogue_.LoadSelectedProcedure();
  const bool procedure = SelectedPosition() > 0;
  // During a copy run (its one pass over waiting messages can bring a close-up) Copy stays off;
  // the run's end makes it usable as decided here.
  copyUsable_ = procedure;
  if (!copyRun_) sbCopy_.Enable(procedure);
  sbIzmena_.Enable(procedure);
  fneFajl_.Enable(procedure);
  fneKopiratiU_.Enable(procedure);
  chkPrepisiAkoPostoji_.Enable(true);
  chkKreirajDirektorijum_.Enable(true);
  ClearStatusText();
  if (lock_->EditAllowed() == 0) {
    fneFajl_.Enable(false);
    fneKopiratiU_.Enable(false);
    chkPrepisiAkoPostoji_.Enable(false);
    chkKreirajDirektorijum_.Enable(false);
  }
}

void TfrmMain::sbZapamtiClick() { catalogue_.SaveCurrentProcedure(); }

void TfrmMain::sbNovaClick() {
  if (lock_->EditCheck() && catalogue_.AddProcedure()) cobProceduraCloseUp();
}

void TfrmMain::sbIzmenaClick() {
  if (lock_->EditCheck()) catalogue_.RenameProcedure();
}

void TfrmMain::sbUnLockClick() {
  if (lock_->Unlock()) cobProceduraCloseUp();
}

void TfrmMain::sbCopyClick() {
  // A click that waited in the queue while a run was starting must not start a second run.
  if (copyRun_) return;
  // The versions to keep are the stored procedure's: the window has no field for them.
  const int versions = ProcedureStore(section_).Versions(SelectedPosition());
  copyRun_ = std::make_unique<BackgroundCopy>(
      CopyRequest{SourcePath(), DestinationPath(), Overwrite(), CreateFolder(), versions}, *this,
      dialogs_, [this](const std::function<void()>& work) { OnWindowThread(work); },
      [window = window_] { ::PostMessageW(window, kCopyRunEndedMessage, 0, 0); });
  copyRun_->Start();
}

void TfrmMain::sbCloseClick() { ::SendMessageW(window_, WM_CLOSE, 0, 0); }

void TfrmMain::fneFajlAfterDialog() {
  sbZapamti_.Enable(true);
  ClearStatusText();
}

void TfrmMain::fneKopiratiUAfterDialog() {
  sbZapamti_.Enable(true);
  ClearStatusText();
}

void TfrmMain::chkPrepisiAkoPostojiClick() {
  // A used unlock attempt, right or wrong, is what lets box changes light up Save.
  if (!::IsWindowEnabled(sbUnLock_.Handle())) sbZapamti_.Enable(true);
  ClearStatusText();
}

// --- The procedure view ---

void TfrmMain::ClearSelector() { cobProcedura_.Clear(); }

void TfrmMain::AppendSelectorLine(const std::wstring& line) { cobProcedura_.Append(line); }

int TfrmMain::SelectedPosition() const { return cobProcedura_.Selected(); }

void TfrmMain::SelectPosition(int position) { cobProcedura_.Select(position); }

std::wstring TfrmMain::SelectedLineText() const { return cobProcedura_.SelectedText(); }

std::wstring TfrmMain::SourcePath() const { return fneFajl_.Path(); }

std::wstring TfrmMain::DestinationPath() const { return fneKopiratiU_.Path(); }

void TfrmMain::SetSourcePath(const std::wstring& path) { fneFajl_.SetPath(path); }

void TfrmMain::SetDestinationPath(const std::wstring& path) { fneKopiratiU_.SetPath(path); }

bool TfrmMain::Overwrite() const { return chkPrepisiAkoPostoji_.Checked(); }

void TfrmMain::SetOverwrite(bool on) { chkPrepisiAkoPostoji_.SetChecked(on); }

bool TfrmMain::CreateFolder() const { return chkKreirajDirektorijum_.Checked(); }

void TfrmMain::SetCreateFolder(bool on) { chkKreirajDirektorijum_.SetChecked(on); }

void TfrmMain::DisableSave() { sbZapamti_.Enable(false); }

// --- The run indicators ---

void TfrmMain::EnableCopy() { sbCopy_.Enable(copyUsable_); }

void TfrmMain::DisableCopy() { sbCopy_.Enable(false); }

void TfrmMain::StartAnimation() { anmKopiranje_.Start(); }

void TfrmMain::StopAnimation() { anmKopiranje_.Stop(); }

void TfrmMain::SetStatusText(const std::wstring& text) { sbMain_.SetText(text); }

void TfrmMain::ClearStatusText() { SetStatusText(L""); }

void TfrmMain::DiscardInput() {
  // Wine turns waiting X events into messages on any peek, so the filtered peeks see it all.
  MSG message;
  for (const auto& [first, last] : {std::pair<UINT, UINT>{WM_KEYFIRST, WM_KEYLAST},
                                    {WM_MOUSEFIRST, WM_MOUSELAST},
                                    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}}) {
    while (::PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
    }
  }
}

void TfrmMain::ProcessWaitingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit belongs to the main loop, which must still see it.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    Dispatch(message);
  }
}

// --- The lock's view ---

void TfrmMain::SetCaption(const std::wstring& caption) {
  ::SetWindowTextW(window_, caption.c_str());
}

void TfrmMain::DisableUnlock() { sbUnLock_.Enable(false); }

// The thread takes no messages meanwhile, so no WM_SETCURSOR puts another cursor in its place.
void TfrmMain::ShowWaitCursor() {
  cursorBeforeWait_ = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void TfrmMain::RestoreCursor() { ::SetCursor(cursorBeforeWait_); }

}  // namespace kalvendo
