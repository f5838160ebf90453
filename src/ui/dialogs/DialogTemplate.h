#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kalvendo {

// An in-memory dialog template for DialogBoxIndirectParamW. The controls' places are left empty:
// the dialog lays them out in pixels when it starts, from the font and text it measures then.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const std::wstring& caption);

  enum class ControlClass : WORD { kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082 };

  void AddControl(ControlClass controlClass, DWORD style, DWORD extendedStyle, WORD id,
                  const std::wstring& text);

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void AddDword(DWORD value);
  void AddText(const std::wstring& text);
  void AlignToDword();

  // Every part of a template is made of 16-bit words; items start on 32-bit boundaries.
  std::vector<WORD> words_;
};

}  // namespace kalvendo
