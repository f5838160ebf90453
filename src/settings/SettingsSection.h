#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "win/Handles.h"

namespace kalvendo {

// The name of the section key below the registry path that holds every value of the program.
inline constexpr wchar_t kSectionName[] = L"MainForm";

// The section opened once for several reads. When the section (or the registry path above it)
// does not exist, every read returns its default; when it exists but could not be opened, every
// read fails with "Failed to get data for '%s'".
class SectionReader {
 public:
  // `status` is how opening ended: ERROR_SUCCESS with the section's key, ERROR_FILE_NOT_FOUND, or
  // the failure that kept the section from being read.
  SectionReader(UniqueKey section, LSTATUS status)
      : section_(std::move(section)), status_(status) {}

  // REG_SZ and REG_EXPAND_SZ read as their raw text, cut at the first NUL; another type fails
  // with "Invalid data type for '%s'" when it holds data and reads as empty text when it holds
  // none. A missing value gives the default.
  std::wstring LoadText(const std::wstring& name, const std::wstring& defaultText) const;

  // The stored text read as a whole number; the default when missing or not a whole number.
  std::int32_t LoadNumber(const std::wstring& name, std::int32_t defaultNumber) const;

  // The value's text as LoadText reads it, or nothing when the value or the section does not
  // exist.
  std::optional<std::wstring> FindText(const std::wstring& name) const;

 private:
  UniqueKey section_;
  LSTATUS status_;
};

// The section opened once for several writes; it exists once this object does.
class SectionWriter {
 public:
  explicit SectionWriter(UniqueKey section) : section_(std::move(section)) {}

  // Writes the text with its terminating NUL as REG_SZ; fails with "Failed to set data for '%s'".
  void StoreText(const std::wstring& name, const std::wstring& text) const;
  void StoreNumber(const std::wstring& name, std::int32_t number) const;

 private:
  UniqueKey section_;
};

// HKEY_CURRENT_USER\<registry path>\MainForm. Every one-value operation opens the store and
// closes it again, so a change made meanwhile by another program is seen at the next call.
class SettingsSection {
 public:
  explicit SettingsSection(std::wstring registryPath) : registryPath_(std::move(registryPath)) {}

  // Reading opens the section read-only by its full name and never creates it; only where that
  // fails does it open the registry path first, as writing always does: with full access,
  // creating it when it is missing, or read-only where full access is refused (an administrator
  // may lock the key so that operators cannot change it). A section is opened on its own rights,
  // so a path that may not be read does not keep a section that may be read from being read.
  SectionReader OpenForReading() const;
  // Creates the section when it is missing; fails with "Failed to create key %s".
  SectionWriter OpenForWriting() const;
  // Whether the section may be there, asked without opening or creating the registry path on the
  // way (which every read does where the section is missing): false only where it is known to be
  // missing. A section that is there but may not be read counts as there.
  bool MayExist() const;

  std::wstring LoadText(const std::wstring& name, const std::wstring& defaultText) const;
  void StoreText(const std::wstring& name, const std::wstring& text) const;
  std::int32_t LoadNumber(const std::wstring& name, std::int32_t defaultNumber) const;
  void StoreNumber(const std::wstring& name, std::int32_t number) const;

 private:
  UniqueKey OpenRegistryPath() const;

  std::wstring registryPath_;
};

}  // namespace kalvendo
