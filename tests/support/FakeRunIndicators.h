#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shared/RunIndicators.h"
#include "support/FakeDialogs.h"

namespace kalvendo::test {

// Run indicators that keep their state as plain fields and record every call in order. Given
// the test's FakeDialogs, the record also holds a "box" entry wherever boxes were shown between
// two calls, so a test sees whether the animation stopped before a box and Copy came back after.
class FakeRunIndicators : public RunIndicators {
 public:
  explicit FakeRunIndicators(const FakeDialogs* dialogs = nullptr) : dialogs_(dialogs) {}

  void EnableCopy() override;
  void DisableCopy() override;
  void StartAnimation() override;
  void StopAnimation() override;
  void SetStatusText(const std::wstring& text) override;
  void ClearStatusText() override;
  void DiscardInput() override;
  void ProcessWaitingMessages() override;

  // Entries such as L"DisableCopy", L"SetStatusText Kopiranje fajla je u toku ...", L"box".
  std::vector<std::wstring> calls;
  bool copyEnabled = true;
  bool animationRunning = false;
  std::wstring statusText;
  // Runs inside ProcessWaitingMessages, as a handler of waiting input would.
  std::function<void()> onWaitingMessages;

 private:
  void Record(std::wstring call);

  const FakeDialogs* dialogs_;
  std::size_t boxesSeen_ = 0;
};

}  // namespace kalvendo::test
