#include "lock/EditLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lock/PasswordVerifier.h"
#include "support/FakeDialogs.h"
#include "support/ScratchKey.h"
#include "win/Error.h"
#include "win/Handles.h"

namespace kalvendo {
namespace {

using test::FakeDialogs;
using test::ScratchKey;
using test::Shown;

constexpr wchar_t kInitial[] = L"pocetna";
constexpr wchar_t kCopyCaption[] = L"Kalvendo [copy mode]";
constexpr wchar_t kEditCaption[] = L"Kalvendo [edit & copy mode]";

const Shown kPasswordPrompt = Shown::Prompt(L"Unesite lozinku", L"Lozinka:", L"", true);
const Shown kNewPrompt = Shown::Prompt(L"Unesite novu lozinku", L"Nova lozinka:", L"", true);
const Shown kRepeatPrompt =
    Shown::Prompt(L"Unesite novu lozinku", L"Ponovite novu lozinku:", L"", true);
const Shown kChangeQuestion = Shown::Confirm(L"Zelite li da promenite lozinku?");
const Shown kWrongPassword = Shown::Error(L"Pogresna lozinka!");
const Shown kNotConfirmed = Shown::Error(L"Nova lozinka nije potvrdjena!");
const Shown kRemembered = Shown::Information(L"Nova lozinka je zapamcena!");

// The window as the lock sees it: it starts with the copy-mode caption and Unlock enabled.
class FakeLockView : public LockView {
 public:
  void SetCaption(const std::wstring& text) override { caption = text; }
  void DisableUnlock() override { unlockEnabled = false; }
  void ShowWaitCursor() override { events.emplace_back(L"wait cursor"); }
  void RestoreCursor() override { events.emplace_back(L"cursor back"); }
  void DiscardInput() override { events.emplace_back(L"input dropped"); }

  std::wstring caption = kCopyCaption;
  bool unlockEnabled = true;
  // The cursor's changes, the input dropped, and whatever the test adds in between.
  std::vector<std::wstring> events;
};

// An entry typed into a prompt, or nothing for Cancel.
using Entry = std::optional<std::wstring>;

void Script(FakeDialogs& dialogs, const Entry& entry) {
  if (entry) {
    dialogs.Type(*entry);
  } else {
    dialogs.Cancel();
  }
}

std::string Describe(const Entry& entry) {
  return entry ? testing::PrintToString(*entry) : std::string("Cancel");
}

class EditLockTest : public testing::Test {
 protected:
  // A lock of a window opened later on the same store, as the next run of the program.
  struct Run {
    explicit Run(const SettingsSection& section) : lock(section, view, dialogs, kInitial) {}
    FakeLockView view;
    FakeDialogs dialogs;
    EditLock lock;
  };

  // Unlocks with the initial password and answers Yes, then types the two entries.
  void ChangePassword(const Entry& first, const Entry& repeated) {
    dialogs_.Type(kInitial).Answer(true);
    Script(dialogs_, first);
    Script(dialogs_, repeated);
    EXPECT_TRUE(lock_.Unlock());
  }

  void ExpectCopyMode(const FakeLockView& view, const EditLock& lock) {
    EXPECT_EQ(lock.EditAllowed(), 0);
    EXPECT_EQ(view.caption, kCopyCaption);
    EXPECT_FALSE(view.unlockEnabled);
  }

  void ExpectEditMode(const FakeLockView& view, const EditLock& lock) {
    EXPECT_EQ(lock.EditAllowed(), 1);
    EXPECT_EQ(view.caption, kEditCaption);
    EXPECT_FALSE(view.unlockEnabled);
  }

  ScratchKey key_;
  SettingsSection section_{key_.Path()};
  FakeLockView view_;
  FakeDialogs dialogs_;
  EditLock lock_{section_, view_, dialogs_, kInitial};
};

TEST_F(EditLockTest, InitialPasswordUnlocksWhileNoneIsStored) {
  const struct {
    const wchar_t* entry;
    bool emptyValueStored;
  } cases[] = {{L"pocetna", false},
               {L"POCETNA", false},
               {L"  PoCeTnA \t", false},
               {L"\x01pocetna\r\n", false},
               {L" Pocetna ", true}};
  for (const auto& [entry, emptyValueStored] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(entry)));
    if (emptyValueStored) key_.SetText(L"lozinka", L"");
    Run run(section_);
    run.dialogs.Type(entry).Answer(false);
    EXPECT_TRUE(run.lock.Unlock());
    ExpectEditMode(run.view, run.lock);
    EXPECT_EQ(run.dialogs.shown, (std::vector{kPasswordPrompt, kChangeQuestion}));
  }
  EXPECT_EQ(key_.GetText(L"lozinka"), L"");
}

TEST_F(EditLockTest, BlankOrCancelledEntryOnlyUsesUpTheAttempt) {
  const Entry cases[] = {std::nullopt, L"", L"   ", L"\t\r\n\x01"};
  for (const auto& entry : cases) {
    SCOPED_TRACE(Describe(entry));
    Run run(section_);
    Script(run.dialogs, entry);
    EXPECT_FALSE(run.lock.Unlock());
    ExpectCopyMode(run.view, run.lock);
    EXPECT_EQ(run.dialogs.shown, std::vector{kPasswordPrompt});
  }
  EXPECT_FALSE(key_.SectionExists());
}

TEST_F(EditLockTest, WrongPasswordIsReportedAndKeepsCopyMode) {
  // The last entry is its stored password with capitals beyond A to Z, which stay capitals.
  const struct {
    const wchar_t* stored;
    const wchar_t* entry;
  } cases[] = {{nullptr, L"pocetnaa"},
               {nullptr, L"poc etna"},
               {nullptr, L"pocetn"},
               {L"\u0161ifra", L"\u0160IFRA"}};
  for (const auto& [stored, entry] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(entry)));
    if (stored) key_.SetText(L"lozinka", MakePasswordVerifier(stored));
    Run run(section_);
    run.dialogs.Type(entry);
    EXPECT_TRUE(run.lock.Unlock());
    ExpectCopyMode(run.view, run.lock);
    EXPECT_EQ(run.dialogs.shown, (std::vector{kPasswordPrompt, kWrongPassword}));
  }
}

TEST_F(EditLockTest, UnconfirmedNewPasswordIsRefused) {
  const struct {
    Entry first;
    Entry repeated;
    std::vector<Shown> change;
  } cases[] = {
      {L"  ", L"nova", {kNewPrompt, kNotConfirmed}},
      {std::nullopt, L"nova", {kNewPrompt, kNotConfirmed}},
      {L"nova", L" \t", {kNewPrompt, kRepeatPrompt, kNotConfirmed}},
      {L"nova", std::nullopt, {kNewPrompt, kRepeatPrompt, kNotConfirmed}},
      {L" nova", L"nova ", {kNewPrompt, kRepeatPrompt, kNotConfirmed}},
      {L"nova", L"novi", {kNewPrompt, kRepeatPrompt, kNotConfirmed}},
  };
  for (const auto& [first, repeated, change] : cases) {
    SCOPED_TRACE(Describe(first) + " / " + Describe(repeated));
    Run run(section_);
    run.dialogs.Type(kInitial).Answer(true);
    Script(run.dialogs, first);
    // A refused first entry leaves the repetition unasked; it stays unused in the script.
    Script(run.dialogs, repeated);
    EXPECT_TRUE(run.lock.Unlock());
    ExpectEditMode(run.view, run.lock);
    std::vector expected{kPasswordPrompt, kChangeQuestion};
    expected.insert(expected.end(), change.begin(), change.end());
    EXPECT_EQ(run.dialogs.shown, expected);
    EXPECT_FALSE(key_.Has(L"lozinka"));
  }
}

TEST_F(EditLockTest, NewPasswordIsLowercasedBeforeTheComparison) {
  // Only A to Z are lowercased: an s-caron capital stays a capital and differs from s-caron.
  const struct {
    const wchar_t* first;
    const wchar_t* repeated;
    const wchar_t* stored;
  } cases[] = {{L"NovA", L"nova", L"nova"}, {L"\u0160ifra", L"\u0161ifra", nullptr}};
  for (const auto& [first, repeated, stored] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(first)));
    key_.Delete(L"lozinka");
    Run run(section_);
    run.dialogs.Type(kInitial).Answer(true).Type(first).Type(repeated);
    EXPECT_TRUE(run.lock.Unlock());
    ExpectEditMode(run.view, run.lock);
    EXPECT_EQ(run.dialogs.shown,
              (std::vector{kPasswordPrompt, kChangeQuestion, kNewPrompt, kRepeatPrompt,
                           stored ? kRemembered : kNotConfirmed}));
    if (stored) {
      EXPECT_TRUE(VerifyPassword(stored, key_.GetText(L"lozinka")));
    } else {
      EXPECT_FALSE(key_.Has(L"lozinka"));
    }
  }
}

TEST_F(EditLockTest, NewPasswordIsStoredWithoutSurroundingBlanks) {
  ChangePassword(L"  Tajna 1\t", L"  tajna 1\t");
  EXPECT_EQ(dialogs_.shown.back(), kRemembered);
  const std::wstring stored = key_.GetText(L"lozinka");
  EXPECT_FALSE(VerifyPassword(L"  tajna 1\t", stored));

  for (const auto entry : {L"tajna 1", L" TAJNA 1  "}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(entry)));
    Run next(section_);
    next.dialogs.Type(entry).Answer(false);
    EXPECT_TRUE(next.lock.Unlock());
    ExpectEditMode(next.view, next.lock);
    EXPECT_EQ(next.dialogs.shown, (std::vector{kPasswordPrompt, kChangeQuestion}));
  }
  Run next(section_);
  EXPECT_FALSE(next.lock.CheckPassword(kInitial));
}

TEST_F(EditLockTest, NoToTheChangeQuestionKeepsTheStoredPassword) {
  const std::wstring stored = MakePasswordVerifier(L"stara");
  key_.SetText(L"lozinka", stored);
  dialogs_.Type(L"Stara").Answer(false);
  EXPECT_TRUE(lock_.Unlock());
  ExpectEditMode(view_, lock_);
  EXPECT_EQ(dialogs_.shown, (std::vector{kPasswordPrompt, kChangeQuestion}));
  EXPECT_EQ(key_.GetText(L"lozinka"), stored);
}

TEST_F(EditLockTest, StoredValueThatIsNoVerifierRefusesEveryEntry) {
  // The first is the form older versions stored, which can be turned back into the password.
  const wchar_t* cases[] = {L"{|}~xyzabc8", L"pocetna", L"$pbkdf2-sha256$i=600000$$", L" "};
  for (const auto stored : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(stored)));
    key_.SetText(L"lozinka", stored);
    Run run(section_);
    run.dialogs.Type(kInitial);
    EXPECT_TRUE(run.lock.Unlock());
    ExpectCopyMode(run.view, run.lock);
    EXPECT_EQ(run.dialogs.shown, (std::vector{kPasswordPrompt, kWrongPassword}));
    EXPECT_FALSE(run.lock.CheckPassword(stored));
  }
}

// A password that cannot be read must not pass for no password, which would let the initial one
// in: the unlock ends with the store's error, in copy mode.
TEST_F(EditLockTest, UnreadableStoredPasswordEndsTheUnlockInCopyMode) {
  using Seed = std::function<std::unique_ptr<test::KeyAccess>(const ScratchKey&)>;
  const struct {
    const char* name;
    Seed seed;  // what is stored, and the access list kept while the unlock runs
    const wchar_t* error;
  } cases[] = {
      {"StoredAsANumber",
       [](const ScratchKey& key) -> std::unique_ptr<test::KeyAccess> {
         key.SetDword(L"lozinka", 1);
         return nullptr;
       },
       L"Invalid data type for 'lozinka'"},
      {"InASectionThatCannotBeRead",
       [](const ScratchKey& key) {
         key.SetText(L"lozinka", MakePasswordVerifier(L"nova"));
         return std::make_unique<test::KeyAccess>(key.SectionPath(), L"D:(D;;KR;;;WD)(A;;KA;;;WD)");
       },
       L"Failed to get data for 'lozinka'"},
  };
  for (const auto& [name, seed, error] : cases) {
    SCOPED_TRACE(name);
    const auto access = seed(key_);
    Run run(section_);
    run.dialogs.Type(kInitial);
    try {
      run.lock.Unlock();
      ADD_FAILURE() << "no error";
    } catch (const Error& failure) {
      EXPECT_EQ(failure.Text(), error);
    }
    ExpectCopyMode(run.view, run.lock);
    EXPECT_EQ(run.dialogs.shown, std::vector{kPasswordPrompt});
  }
}

TEST_F(EditLockTest, FailedStoreOfTheNewPasswordEndsTheChangeInEditMode) {
  // Below a volatile key the section cannot be created: writing fails, reading finds nothing.
  HKEY created = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key_.Path().c_str(), 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  const UniqueKey volatileKey(created);
  dialogs_.Type(kInitial).Answer(true).Type(L"nova").Type(L"nova");
  try {
    lock_.Unlock();
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.Text(), L"Failed to create key MainForm");
  }
  ExpectEditMode(view_, lock_);
  EXPECT_EQ(dialogs_.shown,
            (std::vector{kPasswordPrompt, kChangeQuestion, kNewPrompt, kRepeatPrompt}));
  EXPECT_FALSE(key_.SectionExists());
}

TEST_F(EditLockTest, EditCheckPassesOnlyInEditMode) {
  EXPECT_FALSE(lock_.EditCheck());
  EXPECT_EQ(dialogs_.shown,
            std::vector{Shown::Error(L"Izmena procedura nije dozvoljena. Unesite lozinku!")});
  EXPECT_EQ(lock_.EditAllowed(), 0);
  EXPECT_TRUE(view_.unlockEnabled);

  dialogs_.shown.clear();
  dialogs_.Type(kInitial).Answer(false);
  ASSERT_TRUE(lock_.Unlock());
  dialogs_.shown.clear();
  EXPECT_TRUE(lock_.EditCheck());
  EXPECT_TRUE(dialogs_.shown.empty());
}

// The wait cursor shows while a password is hashed, and only then: never while a prompt or a
// box is open, and not for the initial password, which is compared at once. What the user gave
// while it showed is dropped before the next box opens.
TEST_F(EditLockTest, WaitCursorShowsOnlyWhileAPasswordIsHashed) {
  const struct {
    const wchar_t* stored;  // a password whose verifier is stored, or none
    const wchar_t* entry;
    bool change;
    std::vector<std::wstring> events;
  } cases[] = {
      {nullptr, kInitial, false, {L"Lozinka:", L"Zelite li da promenite lozinku?"}},
      {nullptr,
       kInitial,
       true,
       {L"Lozinka:", L"Zelite li da promenite lozinku?", L"Nova lozinka:",
        L"Ponovite novu lozinku:", L"wait cursor", L"cursor back", L"input dropped",
        L"Nova lozinka je zapamcena!"}},
      {L"tajna",
       L"pogresna",
       false,
       {L"Lozinka:", L"wait cursor", L"cursor back", L"input dropped", L"Pogresna lozinka!"}},
      {L"tajna",
       L" Tajna",
       false,
       {L"Lozinka:", L"wait cursor", L"cursor back", L"input dropped",
        L"Zelite li da promenite lozinku?"}},
  };
  for (const auto& [stored, entry, change, events] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(entry)));
    if (stored) {
      key_.SetText(L"lozinka", MakePasswordVerifier(stored));
    } else {
      key_.Delete(L"lozinka");
    }
    Run run(section_);
    run.dialogs.Type(entry).Answer(change).Type(L"nova").Type(L"nova");
    // Every box and prompt goes into the record at the moment it opens.
    run.dialogs.onShow = [&](const Shown& shown) { run.view.events.push_back(shown.text); };
    EXPECT_TRUE(run.lock.Unlock());
    EXPECT_EQ(run.view.events, events);
  }
}

}  // namespace
}  // namespace kalvendo
