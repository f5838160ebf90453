#include "support/FakeRunIndicators.h"

namespace kalvendo::test {

void FakeRunIndicators::EnableCopy() {
  Record(L"EnableCopy");
  copyEnabled = true;
}

void FakeRunIndicators::DisableCopy() {
  Record(L"DisableCopy");
  copyEnabled = false;
}

void FakeRunIndicators::StartAnimation() {
  Record(L"StartAnimation");
  animationRunning = true;
}

void FakeRunIndicators::StopAnimation() {
  Record(L"StopAnimation");
  animationRunning = false;
}

void FakeRunIndicators::SetStatusText(const std::wstring& text) {
  Record(L"SetStatusText " + text);
  statusText = text;
}

void FakeRunIndicators::ClearStatusText() {
  Record(L"ClearStatusText");
  statusText.clear();
}

void FakeRunIndicators::DiscardInput() { Record(L"DiscardInput"); }

void FakeRunIndicators::ProcessWaitingMessages() {
  Record(L"ProcessWaitingMessages");
  if (onWaitingMessages) onWaitingMessages();
}

void FakeRunIndicators::Record(std::wstring call) {
  if (dialogs_) {
    for (; boxesSeen_ < dialogs_->shown.size(); ++boxesSeen_) calls.emplace_back(L"box");
  }
  calls.push_back(std::move(call));
}

}  // namespace kalvendo::test
