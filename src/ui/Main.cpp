#include "ui/Main.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include "copy/CopyRun.h"
#include "ui/Pictures.h"
#include "ui/WindowClass.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

constexpr wchar_t kWindowClass[] = L"TfrmMain";
constexpr wchar_t kCopyModeCaption[] = L"Kalvendo [copy mode]";

// The window as designed at 96 pixels per inch; everything is scaled by the screen's setting.
constexpr int kDesignedLeft = 325;
constexpr int kDesignedTop = 146;
constexpr int kDesignedWidth = 704;
constexpr int kDesignedHeight = 237;
constexpr int kFontHeight = 11;
constexpr int kSelectorFontHeight = 16;
constexpr int kPictureSize = 16;
constexpr int kAnimationFrameSize = 32;
// The least room between a label and the control beside it: what "Procedura:" leaves as designed.
constexpr int kLabelGap = 4;
// The designed font first; where it lacks the size (it is a bitmap font drawn for a few sizes at
// 96 pixels per inch) or is missing, the nearest font of the same pixel height.
constexpr const wchar_t* kFontNames[] = {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma"};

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
};

enum class Kind { kLabel, kSelector, kPathField, kCheckBox, kPictureButton, kAnimation, kStatus };

struct ControlRow {
  ControlId id;
  const wchar_t* name;
  Kind kind;
  int left, top, width, height;
  const wchar_t* text;     // caption of a label, box or button
  const wchar_t* tooltip;  // picture buttons only
  bool enabled;
  ButtonPicture picture = ButtonPicture::kSave;  // picture buttons only
  bool ownDisabledPicture = false;
};

// clang-format off
constexpr ControlRow kControls[] = {
  // id                        name                      kind                 left  top width height text                                    tooltip                   enabled
  {kIdLblProcedura,           L"lblProcedura",           Kind::kLabel,          16,  24,  52, 13, L"Procedura:",                          nullptr,                  true},
  {kIdCobProcedura,           L"cobProcedura",           Kind::kSelector,       72,  15, 441, 28, nullptr,                                nullptr,                  true},
  {kIdLblFajl,                L"lblFajl",                Kind::kLabel,          16,  51,  22, 13, L"Fajl :",                              nullptr,                  true},
  {kIdFneFajl,                L"fneFajl",                Kind::kPathField,      16,  67, 665, 21, nullptr,                                nullptr,                  false},
  {kIdLabel1,                 L"Label1",                 Kind::kLabel,          16, 105,  50, 13, L"Kopirati u :",                        nullptr,                  true},
  {kIdFneKopiratiU,           L"fneKopiratiU",           Kind::kPathField,      16, 121, 665, 21, nullptr,                                nullptr,                  false},
  {kIdChkPrepisiAkoPostoji,   L"chkPrepisiAkoPostoji",   Kind::kCheckBox,       16, 156, 152, 17, L"Ako fajl postoji prepisati ga",       nullptr,                  false},
  {kIdChkKreirajDirektorijum, L"chkKreirajDirektorijum", Kind::kCheckBox,      264, 157, 182, 17, L"Kreiraj direktorijum ako ne postoji", nullptr,                  false},
  {kIdSbZapamti,              L"sbZapamti",              Kind::kPictureButton, 521,  16,  27, 25, nullptr,                                L"Snimi izmene",           false, ButtonPicture::kSave},
  {kIdSbNova,                 L"sbNova",                 Kind::kPictureButton, 553,  16,  27, 25, nullptr,                                L"Nova procedura",         true,  ButtonPicture::kNew, true},
  {kIdSbIzmena,               L"sbIzmena",               Kind::kPictureButton, 581,  16,  27, 25, nullptr,                                L"Izmena imena procedure", false, ButtonPicture::kRename},
  {kIdSbUnLock,               L"sbUnLock",               Kind::kPictureButton, 617,  16,  27, 25, nullptr,                                L"Otkljucaj za izmene",    true,  ButtonPicture::kUnlock},
  {kIdSbClose,                L"sbClose",                Kind::kPictureButton, 655,  15,  27, 26, nullptr,                                L"Zatvori",                true,  ButtonPicture::kClose},
  {kIdSbCopy,                 L"sbCopy",                 Kind::kPictureButton, 592, 151,  88, 26, L"Kopiraj",                             nullptr,                  false, ButtonPicture::kCopy},
  {kIdAnmKopiranje,           L"anmKopiranje",           Kind::kAnimation,     331,  91,  32, 31, nullptr,                                nullptr,                  true},
  {kIdSbMain,                 L"sbMain",                 Kind::kStatus,          0, 191, 696, 19, nullptr,                                nullptr,                  true},
};
// clang-format on

// The keyboard focus moves through these, in this order.
constexpr ControlId kFocusOrder[] = {kIdFneFajl, kIdCobProcedura, kIdFneKopiratiU,
                                     kIdChkPrepisiAkoPostoji, kIdChkKreirajDirektorijum};

// A font whose characters are `height` pixels high, in the first of kFontNames that has them.
UniqueFont CreateUiFont(int height) {
  const WindowDc screen(nullptr);
  UniqueFont font;
  for (const wchar_t* name : kFontNames) {
    font.reset(::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, name));
    const SelectedObject selected(screen.Get(), font.get());
    std::wstring face(LF_FACESIZE, L'\0');
    face.resize(static_cast<std::size_t>(
        std::max(0, ::GetTextFaceW(screen.Get(), LF_FACESIZE, face.data()) - 1)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.Get(), &metrics);
    // A pixel short or over still keeps the designed layout; more does not.
    if (face == name && std::abs(metrics.tmHeight - metrics.tmInternalLeading - height) <= 1) break;
  }
  return font;
}

// The width a label's or check box's text needs in the control's own font.
int TextWidth(HWND control) {
  const int length = ::GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
  const WindowDc dc(control);
  const SelectedObject font(dc.Get(),
                            reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Texts are laid out for MS Sans Serif; another font of the same height (a system without it,
// another scale) may need more room. A control whose text would not fit grows to the right.
void WidenToFitText(HWND control, int needed) {
  RECT rect;
  ::GetWindowRect(control, &rect);
  if (needed <= rect.right - rect.left) return;
  ::SetWindowPos(control, nullptr, 0, 0, needed, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves `control`'s left edge, keeping its right edge, so that it starts `gap` pixels after
// `left`'s right edge when it would start earlier.
void KeepRightOf(HWND left, HWND control, int gap) {
  RECT leftRect;
  RECT rect;
  ::GetWindowRect(left, &leftRect);
  ::GetWindowRect(control, &rect);
  const int shift = leftRect.right + gap - rect.left;
  if (shift <= 0) return;
  POINT corner{rect.left + shift, rect.top};
  ::ScreenToClient(::GetParent(control), &corner);
  ::SetWindowPos(control, nullptr, corner.x, corner.y, rect.right - rect.left - shift,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int CheckBoxWidth(HWND box) {
  // The box's own measure of its check mark, gap and text where it has one.
  SIZE ideal{};
  if (::SendMessageW(box, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0) {
    return ideal.cx;
  }
  return ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * ::GetSystemMetrics(SM_CXEDGE) + TextWidth(box);
}

HMENU AsMenu(ControlId id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::wstring WideText(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

// The closed selector's height follows the height of its field, and the frame around the field
// differs between systems: the field is set, the whole measured, and the field set once more.
void FitSelectorHeight(HWND selector, int height) {
  int field = height - 6;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ::SendMessageW(selector, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    RECT frame;
    ::GetWindowRect(selector, &frame);
    const int difference = height - (frame.bottom - frame.top);
    if (difference == 0) return;
    field += difference;
  }
}

// Typing a character into the selector drops its list down, and each typed character moves to
// the next line that begins with it; the list stays open, so choosing ends with a close-up.
LRESULT CALLBACK SelectorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR) {
  if (message == WM_CHAR && wParam >= L' ') {
    if (!::SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0)) {
      ::SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
    }
    const wchar_t typed[] = {static_cast<wchar_t>(wParam), L'\0'};
    const auto current = ::SendMessageW(window, CB_GETCURSEL, 0, 0);
    const auto found = ::SendMessageW(window, CB_FINDSTRING, static_cast<WPARAM>(current),
                                      reinterpret_cast<LPARAM>(typed));
    if (found != CB_ERR) ::SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return 0;
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, SelectorProc, id);
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

TfrmMain::TfrmMain(std::wstring registryPath, std::wstring initialPassword, Dialogs& dialogs)
    : initialPassword_(std::move(initialPassword)),
      dialogs_(dialogs),
      section_(std::move(registryPath)),
      catalogue_(section_, *this, dialogs_) {}

TfrmMain::~TfrmMain() {
  if (window_) ::DestroyWindow(window_);
}

int TfrmMain::Scale(int designed) const { return ::MulDiv(designed, dpi_, 96); }

template <typename Handler>
bool TfrmMain::Guarded(Handler&& handler) {
  std::wstring text;
  try {
    handler();
    return true;
  } catch (const Error& error) {
    text = error.Text();
  } catch (const std::bad_alloc&) {
    text = L"Out of memory";
  } catch (const std::exception& error) {
    text = WideText(error.what());
  }
  EndSelectorFill();
  dialogs_.ShowApplicationError(text);
  return false;
}

bool TfrmMain::Create(HINSTANCE instance) {
  if (!RegisterWindowClass(instance, kWindowClass, WindowProc,
                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
    return false;
  }
  {
    const WindowDc screen(nullptr);
    dpi_ = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
  }
  return ::CreateWindowExW(0, kWindowClass, kCopyModeCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           kDesignedLeft, kDesignedTop, Scale(kDesignedWidth),
                           Scale(kDesignedHeight), nullptr, nullptr, instance, this) != nullptr;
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
  ::SetFocus(cobProcedura_);
}

void TfrmMain::Dispatch(MSG& message) {
  if (!::IsDialogMessageW(window_, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

HWND TfrmMain::Control(std::wstring_view name) const {
  for (const auto& row : kControls) {
    if (name == row.name) return ::GetDlgItem(window_, row.id);
  }
  return nullptr;
}

LRESULT CALLBACK TfrmMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowOwner<TfrmMain>(window, message, lParam);
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) self->window_ = window;
  if (message == WM_NCDESTROY) {
    self->window_ = nullptr;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      placement_.emplace(section_, window_);
      Guarded([&] { FormCreate(); });
      return 0;
    case WM_COMMAND:
      if (!fneFajl_.OnButtonCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam)) &&
          !fneKopiratiU_.OnButtonCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
      }
      return 0;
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
      ::SendMessageW(sbMain_, WM_SIZE, 0, 0);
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
  bigIcon_.reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXICON),
                                                 ::GetSystemMetrics(SM_CYICON), 0)));
  smallIcon_.reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), 0)));
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));

  tooltips_ =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);
  const auto setFont = [](HWND control, HFONT font) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  };

  for (const auto& row : kControls) {
    const RECT bounds{Scale(row.left), Scale(row.top), Scale(row.left + row.width),
                      Scale(row.top + row.height)};
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    HWND control = nullptr;
    switch (row.kind) {
      case Kind::kLabel:
        control = ::CreateWindowExW(0, WC_STATICW, row.text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                                    bounds.left, bounds.top, width, height, window_, AsMenu(row.id),
                                    instance, nullptr);
        setFont(control, font_.get());
        WidenToFitText(control, TextWidth(control));
        break;
      case Kind::kSelector:
        // The height given to a drop-down list is that of the list when open.
        control = ::CreateWindowExW(
            0, WC_COMBOBOXW, nullptr,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, bounds.left,
            bounds.top, width, Scale(row.height + 300), window_, AsMenu(row.id), instance, nullptr);
        setFont(control, selectorFont_.get());
        FitSelectorHeight(control, height);
        ::SetWindowSubclass(control, SelectorProc, 1, 0);
        cobProcedura_ = control;
        break;
      case Kind::kPathField: {
        FilenameEdit& field = PathField(row.id);
        field.Create(window_, row.id, bounds, font_.get());
        field.OnAfterDialog([this, id = row.id] {
          Guarded([&] { id == kIdFneFajl ? fneFajlAfterDialog() : fneKopiratiUAfterDialog(); });
        });
        control = field.Handle();
        break;
      }
      case Kind::kCheckBox:
        control = ::CreateWindowExW(
            0, WC_BUTTONW, row.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
            bounds.left, bounds.top, width, height, window_, AsMenu(row.id), instance, nullptr);
        setFont(control, font_.get());
        ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        WidenToFitText(control, CheckBoxWidth(control));
        (row.id == kIdChkPrepisiAkoPostoji ? chkPrepisiAkoPostoji_ : chkKreirajDirektorijum_) =
            control;
        break;
      case Kind::kPictureButton: {
        FlatButton& button = PictureButton(row.id);
        FlatButton::Look look{row.picture, std::nullopt, row.text ? row.text : L""};
        if (row.ownDisabledPicture) look.disabledPicture = ButtonPicture::kNewDisabled;
        button.Create(window_, row.id, bounds, look, Scale(kPictureSize), font_.get());
        control = button.Handle();
        if (row.tooltip) {
          TTTOOLINFOW tool{};
          tool.cbSize = sizeof(tool);
          tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
          tool.hwnd = window_;
          tool.uId = reinterpret_cast<UINT_PTR>(control);
          tool.lpszText = const_cast<wchar_t*>(row.tooltip);
          ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        break;
      }
      case Kind::kAnimation:
        anmKopiranje_.Create(window_, row.id, bounds, Scale(kAnimationFrameSize));
        control = anmKopiranje_.Handle();
        break;
      case Kind::kStatus:
        control = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                    WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, bounds.left, bounds.top,
                                    width, height, window_, AsMenu(row.id), instance, nullptr);
        setFont(control, font_.get());
        ::SendMessageW(control, SB_SIMPLE, TRUE, 0);
        sbMain_ = control;
        break;
    }
    if (row.kind == Kind::kPathField) {
      PathField(row.id).Enable(row.enabled);
    } else {
      ::EnableWindow(control, row.enabled);
    }
  }

  // The selector stands on its label's line: a label grown for a wider font pushes its left
  // edge to the right rather than run under it.
  KeepRightOf(::GetDlgItem(window_, kIdLblProcedura), cobProcedura_, Scale(kLabelGap));

  // Tab moves through the focusable controls in their z-order.
  HWND previous = HWND_TOP;
  for (const ControlId id : kFocusOrder) {
    if (id == kIdFneFajl || id == kIdFneKopiratiU) {
      previous = PathField(id).PlaceAfter(previous);
    } else {
      const HWND control = ::GetDlgItem(window_, id);
      ::SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = control;
    }
  }
}

FilenameEdit& TfrmMain::PathField(int id) { return id == kIdFneFajl ? fneFajl_ : fneKopiratiU_; }

FlatButton& TfrmMain::PictureButton(int id) {
  switch (id) {
    case kIdSbZapamti:
      return sbZapamti_;
    case kIdSbNova:
      return sbNova_;
    case kIdSbIzmena:
      return sbIzmena_;
    case kIdSbUnLock:
      return sbUnLock_;
    case kIdSbClose:
      return sbClose_;
    default:
      return sbCopy_;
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

void TfrmMain::OnCommand(int id, int code) {
  switch (id) {
    case kIdCobProcedura:
      OnSelectorCommand(code);
      break;
    case kIdChkPrepisiAkoPostoji:
    case kIdChkKreirajDirektorijum:
      if (code == BN_CLICKED) Guarded([&] { chkPrepisiAkoPostojiClick(); });
      break;
    case kIdSbZapamti:
      Guarded([&] { sbZapamtiClick(); });
      break;
    case kIdSbNova:
      Guarded([&] { sbNovaClick(); });
      break;
    case kIdSbIzmena:
      Guarded([&] { sbIzmenaClick(); });
      break;
    case kIdSbUnLock:
      Guarded([&] { sbUnLockClick(); });
      break;
    case kIdSbCopy:
      Guarded([&] { sbCopyClick(); });
      break;
    case kIdSbClose:
      Guarded([&] { sbCloseClick(); });
      break;
    default:
      break;
  }
}

void TfrmMain::OnSelectorCommand(int code) {
  switch (code) {
    case CBN_DROPDOWN:
      listOpen_ = true;
      break;
    case CBN_CLOSEUP:
      listOpen_ = false;
      Guarded([&] { cobProceduraCloseUp(); });
      break;
    case CBN_SELCHANGE:
      // Arrow keys and the wheel change the selection of the closed list without a close-up;
      // the fields must still belong to the selected position. A change reported with or
      // after the close-up has been handled by it already.
      if (!listOpen_ && shownPosition_ != SelectedPosition()) {
        Guarded([&] { cobProceduraCloseUp(); });
      }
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
  return cobProcedura_;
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
  shownPosition_ = SelectedPosition();
  catalogue_.LoadSelectedProcedure();
  const bool procedure = SelectedPosition() > 0;
  // During a copy run (its one pass over waiting messages can bring a close-up) Copy stays off;
  // the run's end makes it usable as decided here.
  copyUsable_ = procedure;
  if (!copyRunning_) ::EnableWindow(sbCopy_.Handle(), procedure);
  ::EnableWindow(sbIzmena_.Handle(), procedure);
  fneFajl_.Enable(procedure);
  fneKopiratiU_.Enable(procedure);
  ::EnableWindow(chkPrepisiAkoPostoji_, TRUE);
  ::EnableWindow(chkKreirajDirektorijum_, TRUE);
  ClearStatusText();
  if (lock_->EditAllowed() == 0) {
    fneFajl_.Enable(false);
    fneKopiratiU_.Enable(false);
    ::EnableWindow(chkPrepisiAkoPostoji_, FALSE);
    ::EnableWindow(chkKreirajDirektorijum_, FALSE);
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
  ::EnableWindow(sbZapamti_.Handle(), TRUE);
  ClearStatusText();
}

void TfrmMain::fneKopiratiUAfterDialog() {
  ::EnableWindow(sbZapamti_.Handle(), TRUE);
  ClearStatusText();
}

void TfrmMain::chkPrepisiAkoPostojiClick() {
  // A used unlock attempt, right or wrong, is what lets box changes light up Save.
  if (!::IsWindowEnabled(sbUnLock_.Handle())) ::EnableWindow(sbZapamti_.Handle(), TRUE);
  ClearStatusText();
}

// --- The procedure view ---

void TfrmMain::ClearSelector() {
  // The list is filled with its redrawing off: under Wine a list that redraws takes a tenth
  // longer to fill. Setting the selection ends the fill, and so does the end of the handler when
  // an error cuts the fill short.
  ::SendMessageW(cobProcedura_, WM_SETREDRAW, FALSE, 0);
  selectorFilling_ = true;
  ::SendMessageW(cobProcedura_, CB_RESETCONTENT, 0, 0);
}

void TfrmMain::EndSelectorFill() {
  if (!selectorFilling_) return;
  selectorFilling_ = false;
  ::SendMessageW(cobProcedura_, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(cobProcedura_, nullptr, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TfrmMain::AppendSelectorLine(const std::wstring& line) {
  ::SendMessageW(cobProcedura_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

int TfrmMain::SelectedPosition() const {
  return static_cast<int>(::SendMessageW(cobProcedura_, CB_GETCURSEL, 0, 0));
}

void TfrmMain::SelectPosition(int position) {
  ::SendMessageW(cobProcedura_, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  EndSelectorFill();
}

std::wstring TfrmMain::SelectedLineText() const {
  const int position = SelectedPosition();
  if (position < 0) return {};
  const auto length = ::SendMessageW(cobProcedura_, CB_GETLBTEXTLEN, position, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied =
      ::SendMessageW(cobProcedura_, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::wstring TfrmMain::SourcePath() const { return fneFajl_.Path(); }

std::wstring TfrmMain::DestinationPath() const { return fneKopiratiU_.Path(); }

void TfrmMain::SetSourcePath(const std::wstring& path) { fneFajl_.SetPath(path); }

void TfrmMain::SetDestinationPath(const std::wstring& path) { fneKopiratiU_.SetPath(path); }

bool TfrmMain::Overwrite() const { return IsChecked(chkPrepisiAkoPostoji_); }

void TfrmMain::SetOverwrite(bool on) { SetBox(chkPrepisiAkoPostoji_, on); }

bool TfrmMain::CreateFolder() const { return IsChecked(chkKreirajDirektorijum_); }

void TfrmMain::SetCreateFolder(bool on) { SetBox(chkKreirajDirektorijum_, on); }

void TfrmMain::DisableSave() { ::EnableWindow(sbZapamti_.Handle(), FALSE); }

// --- The run indicators ---

void TfrmMain::EnableCopy() { ::EnableWindow(sbCopy_.Handle(), copyUsable_); }

void TfrmMain::DisableCopy() { ::EnableWindow(sbCopy_.Handle(), FALSE); }

void TfrmMain::StartAnimation() { anmKopiranje_.Start(); }

void TfrmMain::StopAnimation() { anmKopiranje_.Stop(); }

void TfrmMain::SetStatusText(const std::wstring& text) {
  statusText_ = text;
  ::SendMessageW(sbMain_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(statusText_.c_str()));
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

void TfrmMain::DisableUnlock() { ::EnableWindow(sbUnLock_.Handle(), FALSE); }

// The thread takes no messages meanwhile, so no WM_SETCURSOR puts another cursor in its place.
void TfrmMain::ShowWaitCursor() {
  cursorBeforeWait_ = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void TfrmMain::RestoreCursor() { ::SetCursor(cursorBeforeWait_); }

}  // namespace kalvendo
