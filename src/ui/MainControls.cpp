// The main window's controls: where each sits, what it shows, in which state it starts and which
// handler its event raises, and the making of them.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pictures/Pictures.h"
#include "ui/Main.h"
#include "ui/controls/ChildWindow.h"
#include "ui/controls/Layout.h"

namespace kalvendo {

namespace {

constexpr int kFontHeight = 11;
constexpr int kSelectorFontHeight = 16;
// The selector's list, open, reaches this far below the closed selector.
constexpr int kSelectorListHeight = 300;
constexpr int kPictureSize = 16;
constexpr int kAnimationFrameSize = 32;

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

}  // namespace

// A key that works as a button's click: a virtual key with the modifiers (FCONTROL, FALT,
// FSHIFT) held down with it, as an accelerator table takes it.
struct TfrmMain::Key {
  BYTE modifiers = 0;
  WORD code = 0;

  // As Windows writes keys: "Ctrl+S", "F2", "Alt+F4".
  std::wstring Text() const {
    std::wstring text;
    if (modifiers & FCONTROL) text += L"Ctrl+";
    if (modifiers & FALT) text += L"Alt+";
    if (modifiers & FSHIFT) text += L"Shift+";
    if (code >= VK_F1 && code <= VK_F24) return text + L"F" + std::to_wstring(code - VK_F1 + 1);
    return text + static_cast<wchar_t>(code);
  }
};

struct TfrmMain::ControlRow {
  ControlId id;
  const wchar_t* name;
  // What kind of control the row makes, with the window's member that holds it where the
  // control has behaviour of its own.
  void (*make)(ControlFactory& factory, const ControlRow& row);
  int left, top, width, height;
  const wchar_t* text;  // the caption of a label, box or button
  const wchar_t* tooltip;
  Key key;  // a button's key
  bool enabled;
  // What the control's event raises: a click, a box's change, a path dialog's close, a close-up.
  void (TfrmMain::*handler)() = nullptr;
};

// Makes one control of each kind from its row, scaled to the window's screen, in its initial state
// and with its event bound to the row's handler; or, refitting, places a made one anew at the
// window's scale, with its fonts and pictures.
class TfrmMain::ControlFactory {
 public:
  enum class Pass { kMake, kRefit };
  ControlFactory(TfrmMain& form, Pass pass) : form_(form), refitting_(pass == Pass::kRefit) {}

  // A control of the window, as a template argument names it.
  template <typename Control>
  using Member = Control TfrmMain::*;

  // A label names its target: a screen reader announces the target by the label's text.
  template <auto kTarget>
  static void Label(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    HWND label = form.Item(row.id);
    if (factory.refitting_) {
      FitChild(label, factory.Bounds(row), form.font_.get());
    } else {
      label = CreateChildWindow(form.window_, WC_STATICW, row.text,
                                SS_NOPREFIX | WS_CLIPSIBLINGS | StateStyle(row.enabled),
                                factory.Bounds(row), row.id, form.font_.get());
      (form.*kTarget).SetAccessibleName(row.text);
    }
    // A text that needs more room than designed (another face, another scale) widens its label
    // to the right, under the control beside it, which lies above it (the labels are clipped by
    // their siblings above them): every control keeps its designed place.
    WidenToFitText(label, TextWidth(label));
  }

  template <Member<Selector> kSelector>
  static void List(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    Selector& selector = form.*kSelector;
    const int listHeight = form.Scale(row.height + kSelectorListHeight);
    if (factory.refitting_) {
      selector.Fit(factory.Bounds(row), listHeight, form.selectorFont_.get());
      return;
    }
    selector.Create(form.window_, row.id, factory.Bounds(row), listHeight, form.selectorFont_.get(),
                    row.enabled);
    selector.OnCloseUp(factory.Handler(row));
  }

  template <Member<FilenameEdit> kField>
  static void Path(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    FilenameEdit& field = form.*kField;
    if (factory.refitting_) {
      field.Fit(factory.Bounds(row), form.font_.get());
      return;
    }
    field.Create(form.window_, row.id, factory.Bounds(row), form.font_.get(), row.enabled);
    field.OnAfterDialog(factory.Handler(row));
  }

  // Both boxes start checked.
  template <Member<CheckBox> kBox>
  static void Box(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    CheckBox& box = form.*kBox;
    if (factory.refitting_) {
      box.Fit(factory.Bounds(row), form.font_.get());
      return;
    }
    box.Create(form.window_, row.id, factory.Bounds(row), row.text, form.font_.get(), row.enabled,
               true);
    box.OnClick(factory.Handler(row));
  }

  // A picture button shows its picture in the look of a disabled command while disabled. A screen
  // reader announces it by its tooltip, or else its caption, and its key.
  template <Member<FlatButton> kButton, ButtonPicture kPicture>
  static void Button(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    FlatButton& button = form.*kButton;
    if (factory.refitting_) {
      button.Fit(factory.Bounds(row), form.Scale(kPictureSize), form.font_.get());
      return;
    }
    const FlatButton::Look look{kPicture, row.text ? row.text : L""};
    button.Create(form.window_, row.id, factory.Bounds(row), look, form.Scale(kPictureSize),
                  form.font_.get(), row.enabled);
    button.OnClick(factory.Handler(row));
    if (row.tooltip) factory.AddTooltip(button.Handle(), row.tooltip);
    button.SetAccessibleName(row.tooltip ? row.tooltip : row.text, row.key.Text());
    factory.keys_.push_back(
        {static_cast<BYTE>(FVIRTKEY | row.key.modifiers), row.key.code, static_cast<WORD>(row.id)});
  }

  template <Member<AnimatedImage> kAnimation>
  static void Animation(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    AnimatedImage& animation = form.*kAnimation;
    if (factory.refitting_) {
      animation.Fit(factory.Bounds(row), form.Scale(kAnimationFrameSize));
      return;
    }
    animation.Create(form.window_, row.id, factory.Bounds(row), form.Scale(kAnimationFrameSize),
                     row.enabled);
  }

  template <Member<StatusBar> kBar>
  static void Bar(ControlFactory& factory, const ControlRow& row) {
    TfrmMain& form = factory.form_;
    StatusBar& bar = form.*kBar;
    if (factory.refitting_) {
      bar.Fit(factory.Bounds(row), form.font_.get());
      return;
    }
    bar.Create(form.window_, row.id, factory.Bounds(row), form.font_.get(), row.enabled);
  }

  // The buttons' keys, as an accelerator table takes them: each command is its button's id.
  const std::vector<ACCEL>& Keys() const { return keys_; }

 private:
  RECT Bounds(const ControlRow& row) const {
    return {form_.Scale(row.left), form_.Scale(row.top), form_.Scale(row.left + row.width),
            form_.Scale(row.top + row.height)};
  }

  std::function<void()> Handler(const ControlRow& row) const {
    return [&form = form_, handler = row.handler] { (form.*handler)(); };
  }

  void AddTooltip(HWND control, const wchar_t* text) const {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form_.window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text);
    ::SendMessageW(form_.tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  TfrmMain& form_;
  bool refitting_;
  std::vector<ACCEL> keys_;
};

std::span<const TfrmMain::ControlRow> TfrmMain::Controls() {
  using T = TfrmMain;
  using F = ControlFactory;
  using enum ButtonPicture;
  // clang-format off
  static constexpr ControlRow kRows[] = {
    // id                        name                      kind (its member, or a label's target)        left  top width height text                                   tooltip                   key                  enabled handler
    {kIdLblProcedura,           L"lblProcedura",           &F::Label<&T::cobProcedura_>,                   16,  24,  52, 13, L"Procedura:",                          nullptr,                  {},                  true},
    {kIdCobProcedura,           L"cobProcedura",           &F::List<&T::cobProcedura_>,                    72,  15, 441, 28, nullptr,                                nullptr,                  {},                  true,  &T::cobProceduraCloseUp},
    {kIdLblFajl,                L"lblFajl",                &F::Label<&T::fneFajl_>,                        16,  51,  22, 13, L"Fajl :",                              nullptr,                  {},                  true},
    {kIdFneFajl,                L"fneFajl",                &F::Path<&T::fneFajl_>,                         16,  67, 665, 21, nullptr,                                nullptr,                  {},                  false, &T::fneFajlAfterDialog},
    {kIdLabel1,                 L"Label1",                 &F::Label<&T::fneKopiratiU_>,                   16, 105,  50, 13, L"Kopirati u :",                        nullptr,                  {},                  true},
    {kIdFneKopiratiU,           L"fneKopiratiU",           &F::Path<&T::fneKopiratiU_>,                    16, 121, 665, 21, nullptr,                                nullptr,                  {},                  false, &T::fneKopiratiUAfterDialog},
    {kIdChkPrepisiAkoPostoji,   L"chkPrepisiAkoPostoji",   &F::Box<&T::chkPrepisiAkoPostoji_>,             16, 156, 152, 17, L"Ako fajl postoji prepisati ga",       nullptr,                  {},                  false, &T::chkPrepisiAkoPostojiClick},
    {kIdChkKreirajDirektorijum, L"chkKreirajDirektorijum", &F::Box<&T::chkKreirajDirektorijum_>,          264, 157, 182, 17, L"Kreiraj direktorijum ako ne postoji", nullptr,                  {},                  false, &T::chkPrepisiAkoPostojiClick},
    {kIdSbZapamti,              L"sbZapamti",              &F::Button<&T::sbZapamti_, kSave>,             521,  16,  27, 25, nullptr,                                L"Snimi izmene",           {FCONTROL, 'S'},     false, &T::sbZapamtiClick},
    {kIdSbNova,                 L"sbNova",                 &F::Button<&T::sbNova_, kNew>,                 553,  16,  27, 25, nullptr,                                L"Nova procedura",         {FCONTROL, 'N'},     true,  &T::sbNovaClick},
    {kIdSbIzmena,               L"sbIzmena",               &F::Button<&T::sbIzmena_, kRename>,            581,  16,  27, 25, nullptr,                                L"Izmena imena procedure", {0, VK_F2},          false, &T::sbIzmenaClick},
    {kIdSbUnLock,               L"sbUnLock",               &F::Button<&T::sbUnLock_, kUnlock>,            617,  16,  27, 25, nullptr,                                L"Otkljucaj za izmene",    {FCONTROL, 'L'},     true,  &T::sbUnLockClick},
    {kIdSbClose,                L"sbClose",                &F::Button<&T::sbClose_, kClose>,              655,  15,  27, 26, nullptr,                                L"Zatvori",                {FALT, VK_F4},       true,  &T::sbCloseClick},
    {kIdSbCopy,                 L"sbCopy",                 &F::Button<&T::sbCopy_, kCopy>,                592, 151,  88, 26, L"Kopiraj",                             nullptr,                  {FCONTROL, 'K'},     false, &T::sbCopyClick},
    {kIdAnmKopiranje,           L"anmKopiranje",           &F::Animation<&T::anmKopiranje_>,              331,  91,  32, 31, nullptr,                                nullptr,                  {},                  true},
    {kIdSbMain,                 L"sbMain",                 &F::Bar<&T::sbMain_>,                            0, 191, 696, 19, nullptr,                                nullptr,                  {},                  true},
  };
  // clang-format on
  return kRows;
}

void TfrmMain::MakeFonts() {
  UiFonts fonts = CreateUiFonts(Scale(kFontHeight), Scale(kSelectorFontHeight));
  font_ = std::move(fonts.text);
  selectorFont_ = std::move(fonts.selector);
}

void TfrmMain::CreateControls() {
  MakeFonts();
  tooltips_ = ::CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE)), nullptr);

  ControlFactory factory(*this, ControlFactory::Pass::kMake);
  for (const ControlRow& row : Controls()) row.make(factory, row);
  const auto& keys = factory.Keys();
  buttonKeys_.reset(
      ::CreateAcceleratorTableW(const_cast<ACCEL*>(keys.data()), static_cast<int>(keys.size())));

  // Tab moves through the focusable controls in their z-order: the source path, the selector,
  // the destination path and the two boxes.
  HWND previous = fneFajl_.PlaceAfter(HWND_TOP);
  previous = PlaceAfter(cobProcedura_.Handle(), previous);
  previous = fneKopiratiU_.PlaceAfter(previous);
  previous = PlaceAfter(chkPrepisiAkoPostoji_.Handle(), previous);
  PlaceAfter(chkKreirajDirektorijum_.Handle(), previous);
}

void TfrmMain::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The controls draw with the old fonts until they are given the new ones.
  const UniqueFont oldFont = std::move(font_);
  const UniqueFont oldSelectorFont = std::move(selectorFont_);
  MakeFonts();
  ControlFactory factory(*this, ControlFactory::Pass::kRefit);
  for (const ControlRow& row : Controls()) row.make(factory, row);
  SetIcons();
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The status bar follows the edges of a client area that may have kept its size.
  RECT client;
  ::GetClientRect(window_, &client);
  sbMain_.FollowEdges(client);
  ::InvalidateRect(window_, nullptr, TRUE);
}

void TfrmMain::SetIcons() {
  // The system's icon sizes at 96 pixels per inch, scaled as it scales them.
  const auto icon = [this](int side96) {
    const int side = Scale(side96);
    return UniqueIcon(static_cast<HICON>(
        ::LoadImageW(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
                     MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0)));
  };
  UniqueIcon big = icon(32);
  UniqueIcon small = icon(16);
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  // The icons shown until now go once the window has the new ones.
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

HWND TfrmMain::Control(std::wstring_view name) const {
  for (const ControlRow& row : Controls()) {
    if (name == row.name) return Item(row.id);
  }
  return nullptr;
}

}  // namespace kalvendo
