#pragma once

#include <string>

#include "shared/Dialogs.h"
#include "shared/RunIndicators.h"

namespace kalvendo {

// The message boxes of a run with nobody at the screen: none opens, since a scheduled task may
// run on no desktop at all and a box would hold it for ever. The copy run returns its message,
// which goes to the console and the log. No question is ever asked: a confirmation is answered
// No and a prompt is cancelled.
class WindowlessDialogs : public Dialogs {
 public:
  void ShowError(const std::wstring&) override {}
  void ShowInformation(const std::wstring&) override {}
  bool Confirm(const std::wstring&) override { return false; }
  std::wstring Prompt(const std::wstring&, const std::wstring&, const std::wstring& defaultText,
                      bool) override {
    return defaultText;
  }
  void ShowApplicationError(const std::wstring&) override {}
};

// The run indicators of a run with no window: there is nothing to show them on.
class WindowlessIndicators : public RunIndicators {
 public:
  void EnableCopy() override {}
  void DisableCopy() override {}
  void StartAnimation() override {}
  void StopAnimation() override {}
  void SetStatusText(const std::wstring&) override {}
  void ClearStatusText() override {}
  void DiscardInput() override {}
  void ProcessWaitingMessages() override {}
};

}  // namespace kalvendo
