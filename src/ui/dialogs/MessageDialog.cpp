#include "ui/dialogs/MessageDialog.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/controls/SystemCalls.h"
#include "ui/dialogs/DialogFace.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/ScrollingText.h"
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

const wchar_t* SystemIconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kStop:
      return IDI_HAND;
    case MessageIcon::kInformation:
      return IDI_ASTERISK;
    case MessageIcon::kQuestion:
      return IDI_QUESTION;
  }
  return IDI_HAND;
}

// The system's icon drawn for `size`, else its icon of the system's size.
UniqueIcon SystemIcon(MessageIcon icon, SIZE size) {
  HICON made = nullptr;
  if (SUCCEEDED(
          late::LoadIconWithScaleDown(nullptr, SystemIconName(icon), size.cx, size.cy, &made))) {
    return UniqueIcon(made);
  }
  // A shared icon of the system's, which is never destroyed: copied so that it can be.
  return UniqueIcon(::CopyIcon(::LoadIconW(nullptr, SystemIconName(icon))));
}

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
    face_.emplace(Window());
    const DialogFace& face = *face_;
    const int margin = face.Scale(12);
    const int rowGap = face.Scale(16);
    const SIZE icon{face.Metric(SM_CXICON), face.Metric(SM_CYICON)};
    const SIZE button = face.ButtonSize({buttons_.front().text, buttons_.back().text});
    const RECT screen = ScreenOf(Window());
    SIZE text = face.Measure(text_, kTextFormat, (screen.right - screen.left) / 2);
    // The height the work area leaves for the text beside the margins and the buttons. A taller
    // text scrolls, in whole lines, so that the box and its buttons stay on the screen.
    const int room = LargestClient(Window()).cy - 2 * margin - rowGap - button.cy;
    if (text.cy > room) {
      scrollingText_.emplace(text_, kTextFormat, text, face.LineHeight());
      if (scrollingText_->Replace(Control(kTextId))) {
        text = {text.cx + face.Scale(8) + face.Metric(SM_CXVSCROLL),
                room - room % face.LineHeight()};
      }
    }
    face.ApplyTo(Window());
    icon_ = SystemIcon(kind_.icon, icon);
    ::SendMessageW(Control(kIconId), STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);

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
  UniqueIcon icon_;
  // Made for a text too tall for the screen.
  std::optional<ScrollingText> scrollingText_;
};

}  // namespace

int ShowMessage(HWND owner, const MessageKind& kind, const std::wstring& text) {
  return MessageDialog(kind, text).Show(owner);
}

}  // namespace kalvendo
