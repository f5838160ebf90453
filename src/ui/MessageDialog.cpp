#include "ui/MessageDialog.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/DialogFace.h"
#include "ui/ModalDialog.h"
#include "ui/WindowClass.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr WORD kIconId = 100;
constexpr WORD kTextId = 101;
// How the text control draws, and so how the text is measured: wrapped at blanks, and inside a
// word too long for a line (paths), with "&" shown as it is.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX;

struct Button {
  int id;
  const wchar_t* text;
};

std::vector<Button> ButtonsOf(MessageButtons buttons) {
  if (buttons == MessageButtons::kYesNo) return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
  return {{IDOK, L"OK"}};
}

HICON SystemIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kStop:
      return ::LoadIconW(nullptr, IDI_HAND);
    case MessageIcon::kInformation:
      return ::LoadIconW(nullptr, IDI_ASTERISK);
    case MessageIcon::kQuestion:
      return ::LoadIconW(nullptr, IDI_QUESTION);
  }
  return nullptr;
}

constexpr wchar_t kScrollingTextClass[] = L"KalvendoScrollingText";

// A message text taller than the screen leaves room for: drawn as the box's static draws it, in a
// view of whole lines with a vertical scroll bar. Tab or a click gives it the focus; the arrow and
// page keys, Home, End and the wheel scroll it, while Enter and Escape still press the buttons.
class ScrollingText {
 public:
  // `measured` is the size the text takes when wrapped as the static would wrap it; the view draws
  // it at that width.
  ScrollingText(const std::wstring& text, SIZE measured, int lineHeight)
      : text_(text), measured_(measured), lineHeight_(lineHeight) {}
  ScrollingText(const ScrollingText&) = delete;
  ScrollingText& operator=(const ScrollingText&) = delete;

  // Takes the place of a dialog's `label`: its id and its place in the tab order. False, with the
  // label kept, when the view cannot be made.
  bool Replace(HWND label) {
    const HWND dialog = ::GetParent(label);
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    RegisterWindowClass(instance, kScrollingTextClass, WindowProc);
    if (!::CreateWindowExW(0, kScrollingTextClass, text_.c_str(),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, 0, 0, 0, 0, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(::GetDlgCtrlID(label))),
                           instance, this)) {
      return false;
    }
    ::SetWindowPos(window_, label, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(label);
    return true;
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowOwner<ScrollingText>(window, message, lParam);
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE) self->window_ = window;
    return self->HandleMessage(message, wParam, lParam);
  }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_SIZE: {
        SCROLLINFO range{};
        range.cbSize = sizeof(range);
        range.fMask = SIF_RANGE | SIF_PAGE;
        range.nMax = measured_.cy - 1;
        range.nPage = HIWORD(lParam);
        ::SetScrollInfo(window_, SB_VERT, &range, TRUE);
        return 0;
      }
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) ::InvalidateRect(window_, nullptr, FALSE);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        ::InvalidateRect(window_, nullptr, FALSE);
        return 0;
      case WM_LBUTTONDOWN:
        ::SetFocus(window_);
        return 0;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
      case WM_KEYDOWN:
        Scroll(KeyScroll(static_cast<UINT>(wParam)));
        return 0;
      case WM_VSCROLL:
        Scroll(LOWORD(wParam));
        return 0;
      case WM_MOUSEWHEEL:
        ScrollByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
      default:
        return ::DefWindowProcW(window_, message, wParam, lParam);
    }
  }

  static int KeyScroll(UINT key) {
    switch (key) {
      case VK_UP:
        return SB_LINEUP;
      case VK_DOWN:
        return SB_LINEDOWN;
      case VK_PRIOR:
        return SB_PAGEUP;
      case VK_NEXT:
        return SB_PAGEDOWN;
      case VK_HOME:
        return SB_TOP;
      case VK_END:
        return SB_BOTTOM;
      default:
        return SB_ENDSCROLL;
    }
  }

  SCROLLINFO ScrollBar() const {
    SCROLLINFO position{};
    position.cbSize = sizeof(position);
    position.fMask = SIF_ALL;
    ::GetScrollInfo(window_, SB_VERT, &position);
    return position;
  }

  // A scroll bar request: SB_LINEUP and the others.
  void Scroll(int request) {
    const SCROLLINFO now = ScrollBar();
    const int page = static_cast<int>(now.nPage);
    switch (request) {
      case SB_LINEUP:
        return ScrollTo(now.nPos - lineHeight_);
      case SB_LINEDOWN:
        return ScrollTo(now.nPos + lineHeight_);
      case SB_PAGEUP:
        return ScrollTo(now.nPos - page);
      case SB_PAGEDOWN:
        return ScrollTo(now.nPos + page);
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // The nearest whole line.
        return ScrollTo((now.nTrackPos + lineHeight_ / 2) / lineHeight_ * lineHeight_);
      case SB_TOP:
        return ScrollTo(0);
      case SB_BOTTOM:
        return ScrollTo(now.nMax);
      default:
        return;
    }
  }

  void ScrollByWheel(int delta) {
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const SCROLLINFO now = ScrollBar();
    const int step = lines == WHEEL_PAGESCROLL ? static_cast<int>(now.nPage)
                                               : static_cast<int>(lines) * lineHeight_;
    ScrollTo(now.nPos - ::MulDiv(delta, step, WHEEL_DELTA));
  }

  // The scroll bar keeps the position within the text.
  void ScrollTo(int position) {
    SCROLLINFO target{};
    target.cbSize = sizeof(target);
    target.fMask = SIF_POS;
    target.nPos = position;
    ::SetScrollInfo(window_, SB_VERT, &target, TRUE);
    ::InvalidateRect(window_, nullptr, FALSE);
  }

  void Paint() const {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window_, &paint);
    // The colours a static of the dialog is given.
    const auto background = reinterpret_cast<HBRUSH>(
        ::SendMessageW(::GetParent(window_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(window_)));
    ::FillRect(dc, &paint.rcPaint, background);
    RECT view;
    ::GetClientRect(window_, &view);
    {
      const SelectedObject font(dc, font_);
      // One line more below the view: an edit-control layout leaves out a line it cannot show
      // whole.
      RECT lines{0, -ScrollBar().nPos, measured_.cx, view.bottom + lineHeight_};
      ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &lines, kTextFormat);
    }
    if (::GetFocus() == window_) ::DrawFocusRect(dc, &view);
    ::EndPaint(window_, &paint);
  }

  HWND window_ = nullptr;
  const std::wstring& text_;
  const SIZE measured_;
  const int lineHeight_;
  HFONT font_ = nullptr;
};

class MessageDialog final : public ModalDialog {
 public:
  MessageDialog(const MessageKind& kind, const std::wstring& text)
      : kind_(kind), text_(text), buttons_(ButtonsOf(kind.buttons)) {}

  int Show(HWND owner) {
    DialogTemplate box(kFrameStyle, kind_.caption);
    box.AddControl(DialogTemplate::ControlClass::kStatic, SS_ICON, 0, kIconId, L"");
    box.AddControl(DialogTemplate::ControlClass::kStatic, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0,
                   kTextId, text_);
    for (const Button& button : buttons_) {
      const DWORD kind = button.id == buttons_.front().id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      box.AddControl(DialogTemplate::ControlClass::kButton, kind | WS_TABSTOP, 0,
                     static_cast<WORD>(button.id), button.text);
    }
    return static_cast<int>(Run(owner, box));
  }

 private:
  void OnInit() override {
    face_.emplace();
    const DialogFace& face = *face_;
    const int margin = face.Scale(12);
    const int rowGap = face.Scale(16);
    const SIZE icon{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)};
    const SIZE button = face.ButtonSize({buttons_.front().text, buttons_.back().text});
    const RECT screen = ScreenOf(Window());
    SIZE text = face.Measure(text_, kTextFormat, (screen.right - screen.left) / 2);
    // The height the work area leaves for the text beside the margins and the buttons. A taller
    // text scrolls, in whole lines, so that the box and its buttons stay on the screen.
    const int room = LargestClient(Window()).cy - 2 * margin - rowGap - button.cy;
    if (text.cy > room) {
      scrollingText_.emplace(text_, text, face.LineHeight());
      if (scrollingText_->Replace(Control(kTextId))) {
        text = {text.cx + face.Scale(8) + ::GetSystemMetrics(SM_CXVSCROLL),
                room - room % face.LineHeight()};
      }
    }
    face.ApplyTo(Window());
    ::SendMessageW(Control(kIconId), STM_SETICON, reinterpret_cast<WPARAM>(SystemIcon(kind_.icon)),
                   0);

    const int textLeft = margin + icon.cx + margin;
    // A text shorter than the icon is centred beside it.
    PlaceControl(Control(kIconId), margin, margin, icon);
    PlaceControl(Control(kTextId), textLeft, margin + std::max(0L, (icon.cy - text.cy) / 2), text);

    const int gap = face.Scale(8);
    const int count = static_cast<int>(buttons_.size());
    const int rowWidth = count * button.cx + (count - 1) * gap;
    const int width = std::max({textLeft + static_cast<int>(text.cx) + margin,
                                rowWidth + 2 * margin, face.CaptionWidth(kind_.caption)});
    const int rowTop = margin + std::max(icon.cy, text.cy) + rowGap;
    int left = (width - rowWidth) / 2;
    for (const Button& each : buttons_) {
      PlaceControl(Control(each.id), left, rowTop, button);
      left += button.cx + gap;
    }
    PlaceCentred(Window(), {width, rowTop + button.cy + margin});
    ::SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(buttons_.front().id)),
                   TRUE);
  }

  void OnCommand(int id) override {
    if (id == IDCANCEL) {
      End(buttons_.back().id);  // OK, or No
    } else if (std::any_of(buttons_.begin(), buttons_.end(),
                           [id](const Button& button) { return button.id == id; })) {
      End(id);
    }
  }

  const MessageKind& kind_;
  const std::wstring& text_;
  const std::vector<Button> buttons_;
  // Made when the box starts; the controls draw with its font until the box is gone.
  std::optional<DialogFace> face_;
  // Made for a text too tall for the screen.
  std::optional<ScrollingText> scrollingText_;
};

}  // namespace

int ShowMessage(HWND owner, const MessageKind& kind, const std::wstring& text) {
  return MessageDialog(kind, text).Show(owner);
}

}  // namespace kalvendo
