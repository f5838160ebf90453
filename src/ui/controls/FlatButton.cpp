/*
 * Paints a push button entirely by itself and turns mouse and BM_CLICK messages into clicks. Mouse
 * messages only change hot_ and pressed_ and invalidate the window; Paint later picks the frame,
 * the offset and the picture from those flags and the enabled state. Fit must have run before the
 * first paint, since it supplies the font and both pictures, so Create ends with it. A click
 * leaves as WM_COMMAND to the parent and returns through OnCommand, which calls the handler.
 */
#include "ui/controls/FlatButton.h"

#include <utility>

#include "ui/controls/Bitmaps.h"
#include "ui/controls/ChildWindow.h"

namespace kalvendo {

namespace {

constexpr wchar_t kClassName[] = L"KalvendoFlatButton";

// Both positions are in screen pixels. PtInRect leaves out the right and bottom edges: a button
// from x = 10 to 34 still holds 33 but not 34.
bool PointerInside(HWND window) {
  POINT point;
  ::GetCursorPos(&point);
  RECT rect;
  ::GetWindowRect(window, &rect);
  return ::PtInRect(&rect, point) != FALSE;
}

}  // namespace

void FlatButton::Create(HWND parent, int id, const RECT& bounds, const Look& look, int pictureSize,
                        HFONT font, bool enabled) {
  look_ = look;
  // Paint reads this copy. Creating a window sends no WM_SETTEXT, so it is filled here; later
  // changes arrive by that message.
  caption_ = look.caption;
  ReceiveCommandsOf(CreateWindowOf(kClassName, nullptr, 0, caption_.c_str(),
                                   WS_CHILD | WS_VISIBLE | StateStyle(enabled), bounds, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id))));
  Fit(bounds, pictureSize, font);
}

void FlatButton::Fit(const RECT& bounds, int pictureSize, HFONT font) {
  // Only the handle is kept, so the font must live until the button is gone or Fit is given
  // another.
  font_ = font;
  pictureSize_ = pictureSize;
  const PixelImage picture = RenderButtonPicture(look_.picture, pictureSize);
  picture_ = MakeBitmap(picture);
  disabledPicture_ = MakeBitmap(DisabledLook(picture));
  MoveChild(window_, bounds);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void FlatButton::SetAccessibleName(std::wstring name, std::wstring shortcut) {
  accessible_.name = std::move(name);
  accessible_.shortcut = std::move(shortcut);
}

void FlatButton::OnCommand(HWND, int code) {
  // Calling an empty std::function would throw, so a click without a handler does nothing.
  if (code == BN_CLICKED && click_) click_();
}

LRESULT FlatButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window_, &paint);
      Paint(dc);
      ::EndPaint(window_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      if (!hot_) {
        hot_ = true;
        // A leave request is used up by the WM_MOUSELEAVE it yields, so it is made again at each
        // entry.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
        ::TrackMouseEvent(&track);
        ::InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      hot_ = false;
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus stays where it is: the button is pressed, not focused.
      pressed_ = true;
      ::SetCapture(window_);
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      const bool click = pressed_ && PointerInside(window_);
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once, and before Click,
      // whose handler runs before it returns.
      pressed_ = false;
      ::ReleaseCapture();
      ::InvalidateRect(window_, nullptr, FALSE);
      if (click) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture: the press is dropped, so a later button release does not
      // click.
      if (pressed_) {
        pressed_ = false;
        ::InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case WM_ENABLE:
      // A disabled window gets no mouse input, so neither flag can wait for a leave or a release.
      if (!wParam) hot_ = pressed_ = false;
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETOBJECT:
      if (const auto answer = AnswerGetObject(window_, wParam, lParam, accessible_)) {
        return *answer;
      }
      break;
    case WM_SETTEXT:
      caption_ = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      ::InvalidateRect(window_, nullptr, FALSE);
      // The default handling still has to store the text as the window's own.
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void FlatButton::Click() const {
  // A sent BM_CLICK reaches a disabled window too, unlike the mouse.
  if (!::IsWindowEnabled(window_)) return;
  ::SendMessageW(::GetParent(window_), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(window_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window_));
}

void FlatButton::Paint(HDC target) const {
  RECT client;
  ::GetClientRect(window_, &client);
  const int width = client.right;
  const int height = client.bottom;

  // Drawn off screen first so that hovering does not flicker.
  const UniqueDc dc(::CreateCompatibleDC(target));
  // Made from `target`, because a new memory DC holds a monochrome bitmap and would give a canvas
  // without colours.
  const UniqueBitmap canvas(::CreateCompatibleBitmap(target, width, height));
  const SelectedObject selectedCanvas(dc.get(), canvas.get());
  ::FillRect(dc.get(), &client, ::GetSysColorBrush(COLOR_BTNFACE));

  const bool enabled = ::IsWindowEnabled(window_) != FALSE;
  if (enabled && pressed_ && hot_) {
    ::DrawEdge(dc.get(), &client, BDR_SUNKENOUTER, BF_RECT);
  } else if (enabled && (hot_ || pressed_)) {
    ::DrawEdge(dc.get(), &client, BDR_RAISEDINNER, BF_RECT);
  }
  const int shift = enabled && pressed_ && hot_ ? 1 : 0;

  // The picture and the caption are centred together, the picture on the left.
  const SelectedObject selectedFont(dc.get(), font_);
  SIZE text{};
  const int gap = caption_.empty() ? 0 : pictureSize_ / 4;
  if (!caption_.empty()) {
    ::GetTextExtentPoint32W(dc.get(), caption_.c_str(), static_cast<int>(caption_.size()), &text);
  }
  // With width 100, picture 16, gap 4 and text 40, the picture starts at 20 and the text at 40,
  // leaving 20 on each side.
  const int left = (width - pictureSize_ - gap - text.cx) / 2 + shift;
  const int top = (height - pictureSize_) / 2 + shift;

  BlendBitmap(dc.get(), (enabled ? picture_ : disabledPicture_).get(), 0, pictureSize_,
              pictureSize_, left, top);

  if (!caption_.empty()) {
    ::SetBkMode(dc.get(), TRANSPARENT);
    const int textLeft = left + pictureSize_ + gap;
    const int textTop = (height - text.cy) / 2 + shift;
    const auto drawCaption = [&](int colour, int offset) {
      ::SetTextColor(dc.get(), ::GetSysColor(colour));
      ::TextOutW(dc.get(), textLeft + offset, textTop + offset, caption_.c_str(),
                 static_cast<int>(caption_.size()));
    };
    if (enabled) {
      drawCaption(COLOR_BTNTEXT, 0);
    } else {
      // The light copy goes first, one pixel right and down, so that the dark text lies over it
      // and looks engraved.
      drawCaption(COLOR_BTNHIGHLIGHT, 1);
      drawCaption(COLOR_BTNSHADOW, 0);
    }
  }
  ::BitBlt(target, 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
}

}  // namespace kalvendo
