#pragma once

#include <string>

#include "shared/Dialogs.h"

namespace kalvendo::bench {

// Dialogs for benchmarks that never show anything: every prompt is cancelled, every question
// answered No.
class NoDialogs : public Dialogs {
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

}  // namespace kalvendo::bench
