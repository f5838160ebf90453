#pragma once

#include <cstdint>
#include <string>

#include "settings/SettingsSection.h"
#include "shared/Dialogs.h"
#include "shared/LockView.h"

namespace kalvendo {

// The window's caption in each mode: it is made in copy mode, and an unlock changes it.
inline constexpr wchar_t kCopyModeCaption[] = L"Kalvendo [copy mode]";
inline constexpr wchar_t kEditModeCaption[] = L"Kalvendo [edit & copy mode]";

// The window's two modes: copy mode (EditAllowed 0), in which anyone may copy, and edit & copy
// mode (EditAllowed 1), reached for the rest of the run by entering the password once.
class EditLock {
 public:
  // Starts in copy mode. `initialPassword` is accepted while no password is stored.
  EditLock(const SettingsSection& section, LockView& view, Dialogs& dialogs,
           std::wstring initialPassword);

  std::int16_t EditAllowed() const noexcept { return editAllowed_; }

  // Whether the entry, trimmed and lowercased, is the password: the initial password while
  // "lozinka" is missing or empty, otherwise one that verifies against the stored verifier. The
  // wait cursor shows while a stored verifier is checked, and while a new one is made; input
  // given meanwhile is dropped.
  bool CheckPassword(const std::wstring& entry) const;

  // The Unlock command: one attempt per run, then the offer to change the password. False when
  // the entry was blank or cancelled; true otherwise, whether or not the password was right.
  bool Unlock();

  // Guards New and Rename: true in edit & copy mode; otherwise shows
  // "Izmena procedura nije dozvoljena. Unesite lozinku!" and answers false.
  bool EditCheck();

 private:
  void ChangePassword();

  const SettingsSection& section_;
  LockView& view_;
  Dialogs& dialogs_;
  std::wstring initialPassword_;
  std::int16_t editAllowed_ = 0;
};

}  // namespace kalvendo
