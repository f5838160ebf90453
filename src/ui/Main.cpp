#include "ui/Main.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "copy/CopyRun.h"
#include "pictures/Pictures.h"
#include "ui/controls/Layout.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

constexpr wchar_t kWindowClass[] = L"TfrmMain";

// The window as designed at 96 pixels per inch; everything is scaled by the screen's setting.
constexpr int kDesignedLeft = 325;
constexpr int kDesignedTop = 146;
constexpr int kDesignedWidth = 704;
constexpr int kDesignedHeight = 237;
constexpr int kFontHeight = 11;
constexpr int kSelectorFontHeight = 16;
// The selector's list, open, reaches this far below the closed selector.
constexpr int kSelectorListHeight = 300;
constexpr int kPictureSize = 16;
constexpr int kAnimationFrameSize = 32;
// The least room between a label and the control beside it: what "Procedura:" leaves as designed.
constexpr int kLabelGap = 4;

// Control ids start above those the dialog manager sends for Enter and Escape.
enum ControlId : int {
  kIdLblProcedura = 100,
  kIdCobProcedura,
  kIdLblFajl,
  kIdFneFajl,
  kIdLabel1,
  kIdFneKopiratiU,
  kIdChkPrepisiAkoPostoji,
  kIdChkKreirajDirektorijum,
  kIdSbZapamti,
  kIdSbNova,
  kIdSbIzmena,
  kIdSbUnLock,
  kIdSbClose,
  kIdSbCopy,
  kIdAnmKopiranje,
  kIdSbMain,
  // The path fields' browse buttons.
  kIdFneFajlBrowse,
  kIdFneKopiratiUBrowse,
};

enum class Kind { kLabel, kSelector, kPathField, kCheckBox, kPictureButton, kAnimation, kStatus };

// The keyboard focus moves through these, in this order.
constexpr ControlId kFocusOrder[] = {kIdFneFajl, kIdCobProcedura, kIdFneKopiratiU,
                                     kIdChkPrepisiAkoPostoji, kIdChkKreirajDirektorijum};

HMENU AsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The style that makes a control disabled from the start.
DWORD StateStyle(bool enabled) { return enabled ? 0 : WS_DISABLED; }

bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetFont(HWND control, HFONT font) {
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

struct TfrmMain::ControlRow {
  ControlId id;
  const wchar_t* name;
  Kind kind;
  int left, top, width, height;
  const wchar_t* text;     // caption of a label, box or button
  const wchar_t* tooltip;  // picture buttons only
  bool enabled;
  // What the control's event raises: a click, a box's change, a path dialog's close, a close-up.
  void (TfrmMain::*handler)() = nullptr;
  FlatButton TfrmMain::*button = nullptr;        // picture buttons: the button
  FilenameEdit TfrmMain::*field = nullptr;       // path fields: the field
  ControlId browseId = kIdFneFajlBrowse;         // path fields: the browse button
  ButtonPicture picture = ButtonPicture::kSave;  // picture buttons
  bool ownDisabledPicture = false;               // picture buttons
};

std::span<const TfrmMain::ControlRow> TfrmMain::Controls() {
  using T = TfrmMain;
  // clang-format off
  static constexpr ControlRow kRows[] = {
    // id                        name                      kind                 left  top width height text                                   tooltip                   enabled handler
    {kIdLblProcedura,           L"lblProcedura",           Kind::kLabel,          16,  24,  52, 13, L"Procedura:",                          nullptr,                  true},
    {kIdCobProcedura,           L"cobProcedura",           Kind::kSelector,       72,  15, 441, 28, nullptr,                                nullptr,                  true,  &T::cobProceduraCloseUp},
    {kIdLblFajl,                L"lblFajl",                Kind::kLabel,          16,  51,  22, 13, L"Fajl :",                              nullptr,                  true},
    {kIdFneFajl,                L"fneFajl",                Kind::kPathField,      16,  67, 665, 21, nullptr,                                nullptr,                  false, &T::fneFajlAfterDialog,      nullptr, &T::fneFajl_,      kIdFneFajlBrowse},
    {kIdLabel1,                 L"Label1",                 Kind::kLabel,          16, 105,  50, 13, L"Kopirati u :",                        nullptr,                  true},
    {kIdFneKopiratiU,           L"fneKopiratiU",           Kind::kPathField,      16, 121, 665, 21, nullptr,                                nullptr,                  false, &T::fneKopiratiUAfterDialog, nullptr, &T::fneKopiratiU_, kIdFneKopiratiUBrowse},
    {kIdChkPrepisiAkoPostoji,   L"chkPrepisiAkoPostoji",   Kind::kCheckBox,       16, 156, 152, 17, L"Ako fajl postoji prepisati ga",       nullptr,                  false, &T::chkPrepisiAkoPostojiClick},
    {kIdChkKreirajDirektorijum, L"chkKreirajDirektorijum", Kind::kCheckBox,      264, 157, 182, 17, L"Kreiraj direktorijum ako ne postoji", nullptr,                  false, &T::chkPrepisiAkoPostojiClick},
    {kIdSbZapamti,              L"sbZapamti",              Kind::kPictureButton, 521,  16,  27, 25, nullptr,                                L"Snimi izmene",           false, &T::sbZapamtiClick, &T::sbZapamti_, nullptr, {}, ButtonPicture::kSave},
    {kIdSbNova,                 L"sbNova",                 Kind::kPictureButton, 553,  16,  27, 25, nullptr,                                L"Nova procedura",         true,  &T::sbNovaClick,    &T::sbNova_,    nullptr, {}, ButtonPicture::kNew, true},
    {kIdSbIzmena,               L"sbIzmena",               Kind::kPictureButton, 581,  16,  27, 25, nullptr,                                L"Izmena imena procedure", false, &T::sbIzmenaClick,  &T::sbIzmena_,  nullptr, {}, ButtonPicture::kRename},
    {kIdSbUnLock,               L"sbUnLock",               Kind::kPictureButton, 617,  16,  27, 25, nullptr,                                L"Otkljucaj za izmene",    true,  &T::sbUnLockClick,  &T::sbUnLock_,  nullptr, {}, ButtonPicture::kUnlock},
    {kIdSbClose,                L"sbClose",                Kind::kPictureButton, 655,  15,  27, 26, nullptr,                                L"Zatvori",                true,  &T::sbCloseClick,   &T::sbClose_,   nullptr, {}, ButtonPicture::kClose},
    {kIdSbCopy,                 L"sbCopy",                 Kind::kPictureButton, 592, 151,  88, 26, L"Kopiraj",                             nullptr,                  false, &T::sbCopyClick,    &T::sbCopy_,    nullptr, {}, ButtonPicture::kCopy},
    {kIdAnmKopiranje,           L"anmKopiranje",           Kind::kAnimation,     331,  91,  32, 31, nullptr,                                nullptr,                  true},
    {kIdSbMain,                 L"sbMain",                 Kind::kStatus,          0, 191, 696, 19, nullptr,                                nullptr,                  true},
  };
  // clang-format on
  return kRows;
}

const TfrmMain::ControlRow* TfrmMain::RowOf(int commandId) {
  for (const ControlRow& row : Controls()) {
    if (row.id == commandId || (row.kind == Kind::kPathField && row.browseId == commandId)) {
      return &row;
    }
  }
  return nullptr;
}

TfrmMain::TfrmMain(std::wstring registryPath, std::wstring initialPassword, Dialogs& dialogs)
    : initialPassword_(std::move(initialPassword)),
      dialogs_(dialogs),
      section_(std::move(registryPath)),
      catalogue_(section_, *this, dialogs_) {}

TfrmMain::~TfrmMain() {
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
  } catch (...) {
    // Nothing is left to show it with.
  }
}

bool TfrmMain::Create(HINSTANCE instance) {
  {
    const WindowDc screen(nullptr);
    dpi_ = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
  }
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
  placementRestoreFailed_ = !Guarded([&] {
    if (const auto stored = placement_->Restore()) show = *stored;
  });
  Guarded([&] { FormShow(); });
  ::ShowWindow(window_, show);
  ::UpdateWindow(window_);
  // Of the focusable controls only the selector is usable at start.
  ::SetFocus(cobProcedura_.Handle());
}

void TfrmMain::Dispatch(MSG& message) {
  if (!::IsDialogMessageW(window_, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

HWND TfrmMain::Control(std::wstring_view name) const {
  for (const ControlRow& row : Controls()) {
    if (name == row.name) return Item(row.id);
  }
  return nullptr;
}

LRESULT TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      placement_.emplace(section_, window_);
      FormCreate();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case kEscapedErrorMessage:
      OnEscapedError(*reinterpret_cast<const std::exception_ptr*>(lParam));
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
      // The default handling gives the window the focus, which WM_SETFOCUS hands on.
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_SETFOCUS:
      ::SetFocus(FocusTarget());
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SIZE:
      // Only the status bar follows the window's edges.
      ::SendMessageW(Item(kIdSbMain), WM_SIZE, 0, 0);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_ENDSESSION:
      // Windows is ending the session: the window goes without being closed.
      if (wParam && !copyRunning_) ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void TfrmMain::CreateControls() {
  const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  font_ = CreateUiFont(Scale(kFontHeight));
  selectorFont_ = CreateUiFont(Scale(kSelectorFontHeight));
  tooltips_ =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);

  for (const ControlRow& row : Controls()) {
    const RECT bounds{Scale(row.left), Scale(row.top), Scale(row.left + row.width),
                      Scale(row.top + row.height)};
    // Each control is made in its initial state, enabled or not: disabling a made control costs
    // messages and, under Wine, round trips to the Wine server.
    switch (row.kind) {
      case Kind::kLabel:
        CreateLabel(row, bounds);
        break;
      case Kind::kSelector:
        CreateSelector(row, bounds);
        break;
      case Kind::kPathField:
        CreatePathField(row, bounds);
        break;
      case Kind::kCheckBox:
        CreateCheckBox(row, bounds);
        break;
      case Kind::kPictureButton:
        CreatePictureButton(row, bounds);
        break;
      case Kind::kAnimation:
        CreateAnimation(row, bounds);
        break;
      case Kind::kStatus:
        CreateStatusBar(row, bounds);
        break;
    }
  }

  // The selector stands on its label's line: a label grown for a wider font pushes its left
  // edge to the right rather than run under it.
  KeepRightOf(Item(kIdLblProcedura), cobProcedura_.Handle(), Scale(kLabelGap));

  // Tab moves through the focusable controls in their z-order.
  HWND previous = HWND_TOP;
  for (const ControlId id : kFocusOrder) {
    const ControlRow& row = *RowOf(id);
    if (row.kind == Kind::kPathField) {
      previous = (this->*row.field).PlaceAfter(previous);
    } else {
      ::SetWindowPos(Item(id), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = Item(id);
    }
  }
}

HWND TfrmMain::CreateLabel(const ControlRow& row, const RECT& bounds) {
  const HWND label = ::CreateWindowExW(
      0, WC_STATICW, row.text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | StateStyle(row.enabled),
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, window_,
      AsMenu(row.id), reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
      nullptr);
  SetFont(label, font_.get());
  WidenToFitText(label, TextWidth(label));
  return label;
}

HWND TfrmMain::CreateSelector(const ControlRow& row, const RECT& bounds) {
  cobProcedura_.Create(window_, row.id, bounds, Scale(row.height + kSelectorListHeight),
                       selectorFont_.get(), row.enabled);
  cobProcedura_.OnCloseUp([this, handler = row.handler] { (this->*handler)(); });
  return cobProcedura_.Handle();
}

HWND TfrmMain::CreatePathField(const ControlRow& row, const RECT& bounds) {
  FilenameEdit& field = this->*row.field;
  field.Create(window_, row.id, row.browseId, bounds, font_.get(), row.enabled);
  field.OnAfterDialog([this, handler = row.handler] { (this->*handler)(); });
  return field.Handle();
}

HWND TfrmMain::CreateCheckBox(const ControlRow& row, const RECT& bounds) {
  const HWND box = ::CreateWindowExW(
      0, WC_BUTTONW, row.text,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | StateStyle(row.enabled), bounds.left,
      bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, window_, AsMenu(row.id),
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE)), nullptr);
  SetFont(box, font_.get());
  ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  WidenToFitText(box, CheckBoxWidth(box));
  return box;
}

HWND TfrmMain::CreatePictureButton(const ControlRow& row, const RECT& bounds) {
  FlatButton& button = this->*row.button;
  FlatButton::Look look{row.picture, std::nullopt, row.text ? row.text : L""};
  if (row.ownDisabledPicture) look.disabledPicture = ButtonPicture::kNewDisabled;
  button.Create(window_, row.id, bounds, look, Scale(kPictureSize), font_.get(), row.enabled);
  if (row.tooltip) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(button.Handle());
    tool.lpszText = const_cast<wchar_t*>(row.tooltip);
    ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return button.Handle();
}

HWND TfrmMain::CreateAnimation(const ControlRow& row, const RECT& bounds) {
  anmKopiranje_.Create(window_, row.id, bounds, Scale(kAnimationFrameSize), row.enabled);
  return anmKopiranje_.Handle();
}

HWND TfrmMain::CreateStatusBar(const ControlRow& row, const RECT& bounds) {
  const HWND bar = ::CreateWindowExW(
      0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | StateStyle(row.enabled),
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, window_,
      AsMenu(row.id), reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
      nullptr);
  SetFont(bar, font_.get());
  ::SendMessageW(bar, SB_SIMPLE, TRUE, 0);
  return bar;
}

LRESULT TfrmMain::OnControlColour(HDC dc, HWND control) {
  // A read-only text field shows the window colour while it is usable.
  const bool pathField = control == fneFajl_.Handle() || control == fneKopiratiU_.Handle();
  const int colour = pathField && ::IsWindowEnabled(control) ? COLOR_WINDOW : COLOR_BTNFACE;
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, ::GetSysColor(colour));
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(colour));
}

void TfrmMain::OnCommand(int id, int code) {
  const ControlRow* row = RowOf(id);
  if (!row) return;
  switch (row->kind) {
    case Kind::kSelector:
      cobProcedura_.OnNotification(code);
      break;
    case Kind::kPathField:
      if (id == row->browseId) (this->*row->field).OnButtonNotification(code);
      break;
    case Kind::kCheckBox:
    case Kind::kPictureButton:
      if (code == BN_CLICKED) (this->*row->handler)();
      break;
    default:
      break;
  }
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
  // A close that arrives while a copy runs (from its one pass over waiting messages) waits for
  // the run to end: the run still works through this window.
  if (copyRunning_) {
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

void TfrmMain::SetBox(HWND box, bool on) {
  if (IsChecked(box) == on) return;
  ::SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  chkPrepisiAkoPostojiClick();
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
  if (!copyRunning_) ::EnableWindow(Item(kIdSbCopy), procedure);
  ::EnableWindow(Item(kIdSbIzmena), procedure);
  fneFajl_.Enable(procedure);
  fneKopiratiU_.Enable(procedure);
  ::EnableWindow(Item(kIdChkPrepisiAkoPostoji), TRUE);
  ::EnableWindow(Item(kIdChkKreirajDirektorijum), TRUE);
  ClearStatusText();
  if (lock_->EditAllowed() == 0) {
    fneFajl_.Enable(false);
    fneKopiratiU_.Enable(false);
    ::EnableWindow(Item(kIdChkPrepisiAkoPostoji), FALSE);
    ::EnableWindow(Item(kIdChkKreirajDirektorijum), FALSE);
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
  // A click that waited in the queue while a run was starting must not start a second run
  // inside the first.
  if (copyRunning_) return;
  copyRunning_ = true;
  RunCopy(*this, *this, dialogs_);
  copyRunning_ = false;
  if (closePending_) {
    closePending_ = false;
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

void TfrmMain::sbCloseClick() { ::SendMessageW(window_, WM_CLOSE, 0, 0); }

void TfrmMain::fneFajlAfterDialog() {
  ::EnableWindow(Item(kIdSbZapamti), TRUE);
  ClearStatusText();
}

void TfrmMain::fneKopiratiUAfterDialog() {
  ::EnableWindow(Item(kIdSbZapamti), TRUE);
  ClearStatusText();
}

void TfrmMain::chkPrepisiAkoPostojiClick() {
  // A used unlock attempt, right or wrong, is what lets box changes light up Save.
  if (!::IsWindowEnabled(Item(kIdSbUnLock))) ::EnableWindow(Item(kIdSbZapamti), TRUE);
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

bool TfrmMain::Overwrite() const { return IsChecked(Item(kIdChkPrepisiAkoPostoji)); }

void TfrmMain::SetOverwrite(bool on) { SetBox(Item(kIdChkPrepisiAkoPostoji), on); }

bool TfrmMain::CreateFolder() const { return IsChecked(Item(kIdChkKreirajDirektorijum)); }

void TfrmMain::SetCreateFolder(bool on) { SetBox(Item(kIdChkKreirajDirektorijum), on); }

void TfrmMain::DisableSave() { ::EnableWindow(Item(kIdSbZapamti), FALSE); }

// --- The run indicators ---

void TfrmMain::EnableCopy() { ::EnableWindow(Item(kIdSbCopy), copyUsable_); }

void TfrmMain::DisableCopy() { ::EnableWindow(Item(kIdSbCopy), FALSE); }

void TfrmMain::StartAnimation() { anmKopiranje_.Start(); }

void TfrmMain::StopAnimation() { anmKopiranje_.Stop(); }

void TfrmMain::SetStatusText(const std::wstring& text) {
  statusText_ = text;
  ::SendMessageW(Item(kIdSbMain), SB_SETTEXTW, SB_SIMPLEID,
                 reinterpret_cast<LPARAM>(statusText_.c_str()));
}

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

void TfrmMain::DisableUnlock() { ::EnableWindow(Item(kIdSbUnLock), FALSE); }

// The thread takes no messages meanwhile, so no WM_SETCURSOR puts another cursor in its place.
void TfrmMain::ShowWaitCursor() {
  cursorBeforeWait_ = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void TfrmMain::RestoreCursor() { ::SetCursor(cursorBeforeWait_); }

}  // namespace kalvendo
