#include "support/FakeDialogs.h"

#include <gtest/gtest.h>

namespace kalvendo::test {

namespace {

const char* KindName(Shown::Kind kind) {
  switch (kind) {
    case Shown::Kind::kError:
      return "Error";
    case Shown::Kind::kInformation:
      return "Information";
    case Shown::Kind::kConfirm:
      return "Confirm";
    case Shown::Kind::kPrompt:
      return "Prompt";
    case Shown::Kind::kApplicationError:
      return "ApplicationError";
  }
  return "?";
}

}  // namespace

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << KindName(shown.kind) << "(" << ::testing::PrintToString(shown.text);
  if (shown.kind == Shown::Kind::kPrompt) {
    *out << ", caption " << ::testing::PrintToString(shown.caption) << ", default "
         << ::testing::PrintToString(shown.defaultText) << (shown.masked ? ", masked" : "");
  }
  *out << ")";
}

void FakeDialogs::Record(const Shown& box) {
  shown.push_back(box);
  if (onShow) onShow(box);
}

FakeDialogs& FakeDialogs::Type(std::wstring entry) {
  entries_.emplace_back(std::move(entry));
  return *this;
}

FakeDialogs& FakeDialogs::Cancel() {
  entries_.emplace_back(std::nullopt);
  return *this;
}

FakeDialogs& FakeDialogs::Answer(bool yes) {
  answers_.push_back(yes);
  return *this;
}

void FakeDialogs::ShowError(const std::wstring& text) { Record(Shown::Error(text)); }

void FakeDialogs::ShowInformation(const std::wstring& text) { Record(Shown::Information(text)); }

void FakeDialogs::ShowApplicationError(const std::wstring& text) {
  Record(Shown::ApplicationError(text));
}

bool FakeDialogs::Confirm(const std::wstring& text) {
  Record(Shown::Confirm(text));
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected confirmation";
    return false;
  }
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

std::wstring FakeDialogs::Prompt(const std::wstring& caption, const std::wstring& promptLine,
                                 const std::wstring& defaultText, bool masked) {
  Record(Shown::Prompt(caption, promptLine, defaultText, masked));
  if (entries_.empty()) {
    ADD_FAILURE() << "unexpected prompt";
    return defaultText;
  }
  auto entry = std::move(entries_.front());
  entries_.pop_front();
  return entry.value_or(defaultText);
}

}  // namespace kalvendo::test
