#include "settings/SettingsSection.h"

#include "settings/WholeNumber.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

constexpr wchar_t kInvalidDataType[] = L"Invalid data type for '%s'";
constexpr wchar_t kFailedToGetData[] = L"Failed to get data for '%s'";
constexpr wchar_t kFailedToSetData[] = L"Failed to set data for '%s'";
constexpr wchar_t kFailedToCreateKey[] = L"Failed to create key %s";

// A value that keeps growing between the size query and the read is given up on after this
// many tries.
constexpr int kReadAttempts = 8;
// Characters the first query of a value has room for: a procedure's name or path fits.
constexpr std::size_t kFirstReadLength = 300;

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The value's text, or nothing when the value does not exist. The stored bytes are never trusted
// to hold a terminator: the text ends at the returned size or at its first NUL, whichever is first.
// The first query goes straight into a buffer that holds most values, so a read is one access to
// the registry and not two; a longer value is read again at the size the first query gave.
std::optional<std::wstring> QueryText(HKEY section, const std::wstring& name) {
  std::wstring text(kFirstReadLength, L'\0');
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    DWORD type = 0;
    auto size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = ::RegQueryValueExW(section, name.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(text.data()), &size);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (status == ERROR_MORE_DATA) {
      if (!IsTextType(type)) throw Error(FormatText(kInvalidDataType, name));
      text.assign((size + 1) / sizeof(wchar_t), L'\0');
      continue;
    }
    if (status != ERROR_SUCCESS) throw Error(FormatText(kFailedToGetData, name));
    if (!IsTextType(type)) {
      if (size == 0) return std::wstring();
      throw Error(FormatText(kInvalidDataType, name));
    }
    text.resize(size / sizeof(wchar_t));
    if (const auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return text;
  }
  throw Error(FormatText(kFailedToGetData, name));
}

}  // namespace

std::optional<std::wstring> SectionReader::FindText(const std::wstring& name) const {
  if (section_) return QueryText(section_.get(), name);
  // Only a section that is not there reads as empty; one that is there but was refused must not
  // pass for missing, or a stored password would fall back to the initial one.
  if (status_ == ERROR_FILE_NOT_FOUND) return std::nullopt;
  throw Error(FormatText(kFailedToGetData, name));
}

std::wstring SectionReader::LoadText(const std::wstring& name,
                                     const std::wstring& defaultText) const {
  return FindText(name).value_or(defaultText);
}

std::int32_t SectionReader::LoadNumber(const std::wstring& name, std::int32_t defaultNumber) const {
  const auto text = FindText(name);
  if (!text) return defaultNumber;
  return ParseWholeNumber(*text).value_or(defaultNumber);
}

void SectionWriter::StoreText(const std::wstring& name, const std::wstring& text) const {
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = ::RegSetValueExW(section_.get(), name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  if (status != ERROR_SUCCESS) throw Error(FormatText(kFailedToSetData, name));
}

void SectionWriter::StoreNumber(const std::wstring& name, std::int32_t number) const {
  StoreText(name, NumberText(number));
}

UniqueKey SettingsSection::OpenRegistryPath() const {
  HKEY key = nullptr;
  const LSTATUS status =
      ::RegCreateKeyExW(HKEY_CURRENT_USER, registryPath_.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

SectionReader SettingsSection::OpenForReading() const {
  // Where the section exists the registry path above it exists too, so the section is first
  // opened straight away: one opening per read instead of two, which halves the time of a list of
  // many procedures. Only when that fails is the path opened (and created) on the way.
  HKEY direct = nullptr;
  const std::wstring sectionPath = registryPath_ + L"\\" + kSectionName;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, sectionPath.c_str(), 0, KEY_READ, &direct) ==
      ERROR_SUCCESS) {
    return SectionReader(UniqueKey(direct), ERROR_SUCCESS);
  }
  UniqueKey path = OpenRegistryPath();
  if (!path) {
    HKEY key = nullptr;
    const LSTATUS status =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, registryPath_.c_str(), 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) return SectionReader(nullptr, status);
    path.reset(key);
  }
  HKEY section = nullptr;
  const LSTATUS status = ::RegOpenKeyExW(path.get(), kSectionName, 0, KEY_READ, &section);
  return SectionReader(UniqueKey(status == ERROR_SUCCESS ? section : nullptr), status);
}

bool SettingsSection::MayExist() const {
  HKEY key = nullptr;
  const std::wstring sectionPath = registryPath_ + L"\\" + kSectionName;
  const LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, sectionPath.c_str(), 0, KEY_READ, &key);
  const UniqueKey section(status == ERROR_SUCCESS ? key : nullptr);
  return status != ERROR_FILE_NOT_FOUND;
}

SectionWriter SettingsSection::OpenForWriting() const {
  const UniqueKey path = OpenRegistryPath();
  HKEY section = nullptr;
  if (!path || ::RegCreateKeyExW(path.get(), kSectionName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &section, nullptr) != ERROR_SUCCESS) {
    throw Error(FormatText(kFailedToCreateKey, kSectionName));
  }
  return SectionWriter(UniqueKey(section));
}

std::wstring SettingsSection::LoadText(const std::wstring& name,
                                       const std::wstring& defaultText) const {
  return OpenForReading().LoadText(name, defaultText);
}

void SettingsSection::StoreText(const std::wstring& name, const std::wstring& text) const {
  OpenForWriting().StoreText(name, text);
}

std::int32_t SettingsSection::LoadNumber(const std::wstring& name,
                                         std::int32_t defaultNumber) const {
  return OpenForReading().LoadNumber(name, defaultNumber);
}

void SettingsSection::StoreNumber(const std::wstring& name, std::int32_t number) const {
  OpenForWriting().StoreNumber(name, number);
}

}  // namespace kalvendo
