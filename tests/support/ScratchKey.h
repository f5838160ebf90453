#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kalvendo::test {

// A registry path of its own under HKEY_CURRENT_USER for one test, removed with everything below
// it when the test ends. Raw helpers seed and inspect values of its "MainForm" section.
class ScratchKey {
 public:
  ScratchKey();
  ~ScratchKey();
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  // Relative to HKEY_CURRENT_USER, as the program's units take it.
  const std::wstring& Path() const { return path_; }
  std::wstring SectionPath() const { return path_ + L"\\MainForm"; }

  bool PathExists() const;
  bool SectionExists() const;

  // Writes a value into the section (created when missing) exactly as given: no terminator is
  // added to text.
  void SetRaw(const std::wstring& name, DWORD type, const void* data, DWORD size) const;
  void SetText(const std::wstring& name, const std::wstring& text) const;
  void SetDword(const std::wstring& name, DWORD value) const;
  void Delete(const std::wstring& name) const;

  struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
  };
  // The value as stored, or type REG_NONE with no data when it does not exist.
  RawValue GetRaw(const std::wstring& name) const;
  bool Has(const std::wstring& name) const;
  // The stored text without its terminator; fails the test when the value is not a REG_SZ.
  std::wstring GetText(const std::wstring& name) const;
  // How many values the section holds.
  DWORD ValueCount() const;

 private:
  std::wstring path_;
};

// While it lives, the key `path` below HKEY_CURRENT_USER has the access list written in `sddl`
// (for example "D:(A;;KR;;;WD)": everyone may read it, nobody may change it); its previous list is
// put back at the end. The key's owner may always change the list, even one that denies it
// everything, so the test that locked a key can unlock it and remove it afterwards.
class KeyAccess {
 public:
  KeyAccess(std::wstring path, const wchar_t* sddl);
  ~KeyAccess();
  KeyAccess(const KeyAccess&) = delete;
  KeyAccess& operator=(const KeyAccess&) = delete;

 private:
  void Replace(const wchar_t* sddl);

  std::wstring path_;
  std::vector<BYTE> previous_;
};

}  // namespace kalvendo::test
