#include "ui/dialogs/PromptDialog.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ui/controls/ChildWindow.h"
#include "ui/dialogs/DialogFace.h"
#include "ui/dialogs/ModalDialog.h"
#include "win/Text.h"

namespace kalvendo {

namespace {

constexpr WORD kPromptLineId = 100;
constexpr WORD kEntryId = 101;

class PromptDialog final : public ModalDialog {
 public:
  PromptDialog(const std::wstring& caption, const std::wstring& promptLine,
               std::wstring defaultText)
      : caption_(caption), promptLine_(promptLine), entry_(std::move(defaultText)) {}
  // The entry may be a password.
  ~PromptDialog() { Wipe(entry_); }

  std::wstring Ask(HWND owner, bool masked) {
    DialogTemplate prompt(kFrameStyle, caption_);
    prompt.AddControl(DialogTemplate::ControlClass::kStatic, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
                      kPromptLineId, promptLine_);
    prompt.AddControl(DialogTemplate::ControlClass::kEdit,
                      ES_AUTOHSCROLL | WS_TABSTOP | (masked ? ES_PASSWORD : 0), WS_EX_CLIENTEDGE,
                      kEntryId, entry_);
    prompt.AddControl(DialogTemplate::ControlClass::kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, IDOK,
                      L"OK");
    prompt.AddControl(DialogTemplate::ControlClass::kButton, BS_PUSHBUTTON | WS_TABSTOP, 0,
                      IDCANCEL, L"Cancel");
    Run(owner, prompt);
    std::wstring entry = std::move(entry_);
    return entry;
  }

 private:
  void OnInit() override {
    face_.emplace(Window());
    const DialogFace& face = *face_;
    face.ApplyTo(Window());

    const int margin = face.Scale(12);
    const int gap = face.Scale(8);
    const SIZE button = face.ButtonSize({L"OK", L"Cancel"});
    const SIZE line = face.Measure(promptLine_, DT_SINGLELINE | DT_NOPREFIX);
    const int entryWidth =
        std::max({face.Scale(280), static_cast<int>(line.cx), static_cast<int>(2 * button.cx) + gap,
                  face.CaptionWidth(caption_) - 2 * margin});
    const int entryTop = margin + face.LineHeight() + face.Scale(4);
    const int entryHeight = face.LineHeight() + face.Scale(8);
    const int rowTop = entryTop + entryHeight + face.Scale(14);
    const int right = margin + entryWidth;

    PlaceControl(Control(kPromptLineId), margin, margin, {entryWidth, face.LineHeight()});
    PlaceControl(Control(kEntryId), margin, entryTop, {entryWidth, entryHeight});
    PlaceControl(Control(IDOK), right - 2 * button.cx - gap, rowTop, button);
    PlaceControl(Control(IDCANCEL), right - button.cx, rowTop, button);
    PlaceCentred(Window(), {right + margin, rowTop + button.cy + margin});

    ::SendMessageW(Control(kEntryId), EM_LIMITTEXT, kPromptEntryLimit, 0);
    ::SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kEntryId)), TRUE);
    ::SendMessageW(Control(kEntryId), EM_SETSEL, 0, -1);
  }

  void OnCommand(int id) override {
    if (id == IDOK) {
      std::wstring typed = WindowText(Control(kEntryId));
      entry_ = std::move(typed);
      // Whatever the move leaves in `typed` goes too.
      Wipe(typed);
      End(IDOK);
    } else if (id == IDCANCEL) {
      End(IDCANCEL);
    }
  }

  const std::wstring& caption_;
  const std::wstring& promptLine_;
  // The default until OK takes what was typed.
  std::wstring entry_;
  // Made when the prompt starts; the controls draw with its font until the prompt is gone.
  std::optional<DialogFace> face_;
};

}  // namespace

std::wstring ShowPrompt(HWND owner, const std::wstring& caption, const std::wstring& promptLine,
                        const std::wstring& defaultText, bool masked) {
  return PromptDialog(caption, promptLine, defaultText).Ask(owner, masked);
}

}  // namespace kalvendo
