#include "lock/EditLock.h"

#include <utility>

#include "lock/PasswordVerifier.h"
#include "win/ScopeExit.h"
#include "win/Text.h"

namespace kalvendo {

namespace {

constexpr wchar_t kPasswordValue[] = L"lozinka";

constexpr wchar_t kUnlockCaption[] = L"Unesite lozinku";
constexpr wchar_t kUnlockLine[] = L"Lozinka:";
constexpr wchar_t kWrongPassword[] = L"Pogresna lozinka!";
constexpr wchar_t kChangeQuestion[] = L"Zelite li da promenite lozinku?";

constexpr wchar_t kChangeCaption[] = L"Unesite novu lozinku";
constexpr wchar_t kNewLine[] = L"Nova lozinka:";
constexpr wchar_t kRepeatLine[] = L"Ponovite novu lozinku:";
constexpr wchar_t kNotConfirmed[] = L"Nova lozinka nije potvrdjena!";
constexpr wchar_t kRemembered[] = L"Nova lozinka je zapamcena!";

constexpr wchar_t kEditNotAllowed[] = L"Izmena procedura nije dozvoljena. Unesite lozinku!";

// A copy of a password, wiped when it goes.
class Secret {
 public:
  // The given text's own buffer is wiped too once its characters are taken over.
  explicit Secret(std::wstring text) : text_(std::move(text)) { Wipe(text); }
  ~Secret() { Wipe(text_); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  const std::wstring& Text() const noexcept { return text_; }

 private:
  std::wstring text_;
};

// Every prompt of the lock hides what is typed and starts empty, so Cancel gives "".
Secret PromptPassword(Dialogs& dialogs, const wchar_t* caption, const wchar_t* line) {
  return Secret(dialogs.Prompt(caption, line, L"", true));
}

// The entry of a password prompt, lowercased.
Secret PromptLowercased(Dialogs& dialogs, const wchar_t* caption, const wchar_t* line) {
  return Secret(LowerAscii(PromptPassword(dialogs, caption, line).Text()));
}

// Shows the wait cursor for as long as the guard it gives lives; what the user typed or clicked
// meanwhile is then dropped, before any box opens.
auto WaitCursor(LockView& view) {
  view.ShowWaitCursor();
  return ScopeExit([&view] {
    view.RestoreCursor();
    view.DiscardInput();
  });
}

}  // namespace

EditLock::EditLock(const SettingsSection& section, LockView& view, Dialogs& dialogs,
                   std::wstring initialPassword)
    : section_(section),
      view_(view),
      dialogs_(dialogs),
      initialPassword_(std::move(initialPassword)) {}

bool EditLock::CheckPassword(const std::wstring& entry) const {
  const Secret password(LowerAscii(TrimControls(entry)));
  const std::wstring stored = section_.LoadText(kPasswordValue, L"");
  if (stored.empty()) return password.Text() == initialPassword_;
  const auto wait = WaitCursor(view_);
  return VerifyPassword(password.Text(), stored);
}

bool EditLock::Unlock() {
  view_.DisableUnlock();
  const Secret entry = PromptPassword(dialogs_, kUnlockCaption, kUnlockLine);
  if (TrimControls(entry.Text()).empty()) return false;
  if (!CheckPassword(entry.Text())) {
    dialogs_.ShowError(kWrongPassword);
    return true;
  }
  editAllowed_ = 1;
  view_.SetCaption(kEditModeCaption);
  if (dialogs_.Confirm(kChangeQuestion)) ChangePassword();
  return true;
}

void EditLock::ChangePassword() {
  const Secret first = PromptLowercased(dialogs_, kChangeCaption, kNewLine);
  if (TrimControls(first.Text()).empty()) {
    dialogs_.ShowError(kNotConfirmed);
    return;
  }
  // A blank repetition differs from the non-blank first entry, so one comparison refuses both.
  const Secret repeated = PromptLowercased(dialogs_, kChangeCaption, kRepeatLine);
  if (repeated.Text() != first.Text()) {
    dialogs_.ShowError(kNotConfirmed);
    return;
  }
  std::wstring verifier;
  {
    const auto wait = WaitCursor(view_);
    verifier = MakePasswordVerifier(TrimControls(first.Text()));
  }
  section_.StoreText(kPasswordValue, verifier);
  dialogs_.ShowInformation(kRemembered);
}

bool EditLock::EditCheck() {
  if (editAllowed_ == 1) return true;
  dialogs_.ShowError(kEditNotAllowed);
  return false;
}

}  // namespace kalvendo
