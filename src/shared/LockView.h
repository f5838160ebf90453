#pragma once

#include <string>

namespace kalvendo {

// What the edit lock needs of the window: its caption, the Unlock command, the wait cursor, and
// dropping the input given while it waited.
class LockView {
 public:
  virtual ~LockView() = default;

  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual void DisableUnlock() = 0;
  // Hashing a password takes about a second, during which the window takes no input: the wait
  // cursor shows from ShowWaitCursor until RestoreCursor puts the previous one back.
  virtual void ShowWaitCursor() = 0;
  virtual void RestoreCursor() = 0;
  // Throws away the keys and clicks that are waiting: those the user gave while a password was
  // hashed must not answer the box or prompt that comes next.
  virtual void DiscardInput() = 0;
};

}  // namespace kalvendo
