#include "support/ScratchKey.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>

#include "win/Handles.h"

namespace kalvendo::test {

namespace {

UniqueKey OpenKey(const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) != ERROR_SUCCESS) {
    return UniqueKey();
  }
  return UniqueKey(key);
}

UniqueKey CreateKey(const std::wstring& path) {
  HKEY key = nullptr;
  const LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
  EXPECT_EQ(status, ERROR_SUCCESS) << "cannot create the scratch key";
  return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

}  // namespace

ScratchKey::ScratchKey() {
  static std::atomic<int> counter{0};
  path_ = L"Software\\Kalvendo Tests\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

ScratchKey::~ScratchKey() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
}

bool ScratchKey::PathExists() const { return OpenKey(path_, KEY_READ) != nullptr; }

bool ScratchKey::SectionExists() const { return OpenKey(SectionPath(), KEY_READ) != nullptr; }

void ScratchKey::SetRaw(const std::wstring& name, DWORD type, const void* data, DWORD size) const {
  const UniqueKey key = CreateKey(SectionPath());
  ASSERT_TRUE(key);
  ASSERT_EQ(
      ::RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
      ERROR_SUCCESS);
}

void ScratchKey::SetText(const std::wstring& name, const std::wstring& text) const {
  SetRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void ScratchKey::SetDword(const std::wstring& name, DWORD value) const {
  SetRaw(name, REG_DWORD, &value, sizeof(value));
}

void ScratchKey::Delete(const std::wstring& name) const {
  const UniqueKey key = OpenKey(SectionPath(), KEY_ALL_ACCESS);
  if (key) ::RegDeleteValueW(key.get(), name.c_str());
}

ScratchKey::RawValue ScratchKey::GetRaw(const std::wstring& name) const {
  RawValue value;
  const UniqueKey key = OpenKey(SectionPath(), KEY_READ);
  if (!key) return value;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (::RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return value;
  }
  value.type = type;
  value.data.resize(size);
  ::RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, value.data.data(), &size);
  value.data.resize(size);
  return value;
}

bool ScratchKey::Has(const std::wstring& name) const {
  const UniqueKey key = OpenKey(SectionPath(), KEY_READ);
  return key && ::RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                    ERROR_SUCCESS;
}

std::wstring ScratchKey::GetText(const std::wstring& name) const {
  const RawValue value = GetRaw(name);
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << "value is not a REG_SZ";
  std::wstring text(reinterpret_cast<const wchar_t*>(value.data.data()),
                    value.data.size() / sizeof(wchar_t));
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

DWORD ScratchKey::ValueCount() const {
  const UniqueKey key = OpenKey(SectionPath(), KEY_READ);
  DWORD count = 0;
  if (key) {
    ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       nullptr, nullptr, nullptr, nullptr);
  }
  return count;
}

namespace {

void SetAccessList(const std::wstring& path, PSECURITY_DESCRIPTOR descriptor) {
  const UniqueKey key = OpenKey(path, WRITE_DAC);
  ASSERT_TRUE(key) << "cannot change the access list of the key";
  ASSERT_EQ(::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
}

}  // namespace

KeyAccess::KeyAccess(std::wstring path, const wchar_t* sddl) : path_(std::move(path)) {
  Replace(sddl);
}

void KeyAccess::Replace(const wchar_t* sddl) {
  {
    const UniqueKey key = OpenKey(path_, READ_CONTROL);
    ASSERT_TRUE(key) << "cannot read the access list of the key";
    DWORD size = 0;
    ::RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    previous_.resize(size);
    ASSERT_EQ(::RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, previous_.data(), &size),
              ERROR_SUCCESS);
  }
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
  SetAccessList(path_, descriptor);
  ::LocalFree(descriptor);
}

KeyAccess::~KeyAccess() {
  if (!previous_.empty()) SetAccessList(path_, previous_.data());
}

}  // namespace kalvendo::test
