#include "ui/dialogs/DialogTemplate.h"

namespace kalvendo {

namespace {
// Offset of DLGTEMPLATE::cdit in words: after style and extended style.
constexpr std::size_t kCountAt = 4;
}  // namespace

DialogTemplate::DialogTemplate(DWORD style, const std::wstring& caption) {
  AddDword(style);
  AddDword(0);
  words_.push_back(0);                // control count, raised by AddControl
  words_.insert(words_.end(), 4, 0);  // x, y, cx, cy
  words_.push_back(0);                // no menu
  words_.push_back(0);                // the dialog class
  AddText(caption);
}

void DialogTemplate::AddControl(ControlClass controlClass, DWORD style, DWORD extendedStyle,
                                WORD id, const std::wstring& text) {
  AlignToDword();
  AddDword(style | WS_CHILD | WS_VISIBLE);
  AddDword(extendedStyle);
  words_.insert(words_.end(), 4, 0);  // x, y, cx, cy
  words_.push_back(id);
  words_.push_back(0xFFFF);  // a predefined class given by its atom
  words_.push_back(static_cast<WORD>(controlClass));
  AddText(text);
  words_.push_back(0);  // no creation data
  ++words_[kCountAt];
}

void DialogTemplate::AddDword(DWORD value) {
  words_.push_back(LOWORD(value));
  words_.push_back(HIWORD(value));
}

void DialogTemplate::AddText(const std::wstring& text) {
  words_.insert(words_.end(), text.begin(), text.end());
  words_.push_back(0);
}

void DialogTemplate::AlignToDword() {
  if (words_.size() % 2 != 0) words_.push_back(0);
}

}  // namespace kalvendo
