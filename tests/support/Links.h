#pragma once

#include <windows.h>

#include <string>

namespace kalvendo::test {

// Whether anything has the name `path`, also a link that leads nowhere, which Wine neither lists
// nor reports as existing.
bool NameTaken(const std::wstring& path);

// A symbolic link at `link` that names `target` (which need not exist), removed again at the end
// (the target stays).
// Under Wine it is made from the Linux side, since Wine's CreateSymbolicLinkW makes nothing there.
class SymbolicLink {
 public:
  SymbolicLink(std::wstring link, const std::wstring& target, bool folder);
  ~SymbolicLink();
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;

  bool Made() const { return made_; }

 private:
  std::wstring link_;
  bool made_ = false;
};

// Another drive letter for a folder, as `subst` makes one, taken away again at the end. Under Wine
// it is a link in the prefix's dosdevices folder, made from the Linux side. Letter() is 0 when none
// could be made.
class DriveLetter {
 public:
  explicit DriveLetter(const std::wstring& folder);
  ~DriveLetter();
  DriveLetter(const DriveLetter&) = delete;
  DriveLetter& operator=(const DriveLetter&) = delete;

  wchar_t Letter() const { return letter_; }
  // The folder's path by the new letter: "Q:\".
  std::wstring Root() const { return std::wstring(1, letter_) + L":\\"; }

 private:
  wchar_t letter_ = 0;
  std::wstring link_;  // under Wine, the Linux path of the link
};

}  // namespace kalvendo::test
