#pragma once

#include <string>

namespace kalvendo {

// What the edit lock needs of the window: its caption and the Unlock command.
class LockView {
 public:
  virtual ~LockView() = default;

  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual void DisableUnlock() = 0;
};

}  // namespace kalvendo
