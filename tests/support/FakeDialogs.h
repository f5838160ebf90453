#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shared/Dialogs.h"

namespace kalvendo::test {

// One box or prompt as the program showed it.
struct Shown {
  enum class Kind { kError, kInformation, kConfirm, kPrompt, kApplicationError };
  Kind kind = Kind::kError;
  std::wstring text;         // the message, or a prompt's prompt line
  std::wstring caption;      // prompts only
  std::wstring defaultText;  // prompts only
  bool masked = false;       // prompts only

  static Shown Error(std::wstring text) { return {Kind::kError, std::move(text), {}, {}}; }
  static Shown Information(std::wstring text) {
    return {Kind::kInformation, std::move(text), {}, {}};
  }
  static Shown Confirm(std::wstring text) { return {Kind::kConfirm, std::move(text), {}, {}}; }
  static Shown ApplicationError(std::wstring text) {
    return {Kind::kApplicationError, std::move(text), {}, {}};
  }
  static Shown Prompt(std::wstring caption, std::wstring line, std::wstring defaultText = L"",
                      bool masked = false) {
    return {Kind::kPrompt, std::move(line), std::move(caption), std::move(defaultText), masked};
  }

  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out);

// Dialogs that answer from a script and record everything shown. A prompt or confirmation
// that the script did not foresee fails the test.
class FakeDialogs : public Dialogs {
 public:
  // The next prompt is closed with OK after typing `entry`.
  FakeDialogs& Type(std::wstring entry);
  // The next prompt is cancelled.
  FakeDialogs& Cancel();
  // The next confirmation is answered Yes or No.
  FakeDialogs& Answer(bool yes);

  void ShowError(const std::wstring& text) override;
  void ShowInformation(const std::wstring& text) override;
  bool Confirm(const std::wstring& text) override;
  std::wstring Prompt(const std::wstring& caption, const std::wstring& promptLine,
                      const std::wstring& defaultText, bool masked) override;
  void ShowApplicationError(const std::wstring& text) override;

  std::vector<Shown> shown;
  // Called with every box and prompt as it is shown, before it is answered.
  std::function<void(const Shown&)> onShow;

 private:
  void Record(const Shown& shown);

  std::deque<std::optional<std::wstring>> entries_;
  std::deque<bool> answers_;
};

}  // namespace kalvendo::test
