#pragma once

#include <string>

namespace kalvendo {

// What a copy run needs of the window: the Copy command, the progress animation, the status
// text and one pass over the window messages that are waiting.
class RunIndicators {
 public:
  virtual ~RunIndicators() = default;

  virtual void EnableCopy() = 0;
  virtual void DisableCopy() = 0;
  // Shows the animation and starts it moving.
  virtual void StartAnimation() = 0;
  // Stops the animation and hides it.
  virtual void StopAnimation() = 0;
  virtual void SetStatusText(const std::wstring& text) = 0;
  virtual void ClearStatusText() = 0;
  // Throws away the keys and clicks that are waiting: those the user gave while the copy held
  // the window must not act on what comes after it.
  virtual void DiscardInput() = 0;
  // Handles, once, every window message that is waiting, then returns.
  virtual void ProcessWaitingMessages() = 0;
};

}  // namespace kalvendo
