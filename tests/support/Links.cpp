#include "support/Links.h"

#include <gtest/gtest.h>

#include "support/LinuxSide.h"
#include "win/Handles.h"

namespace kalvendo::test {

bool NameTaken(const std::wstring& path) {
  // A new file cannot be made under a name that is taken by anything, a link that leads nowhere
  // included, which Wine neither lists nor reports; one that could is gone again as it closes.
  const UniqueHandle probe = OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  const DWORD error = ::GetLastError();
  return !probe && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
}

SymbolicLink::SymbolicLink(std::wstring link, const std::wstring& target, bool folder)
    : link_(std::move(link)) {
  if (UnderWine()) {
    const std::wstring linuxLink = LinuxPath(link_);
    const std::wstring linuxTarget = LinuxPath(target);
    if (linuxLink.empty() || linuxTarget.empty()) {
      ADD_FAILURE() << "no Linux path";
      return;
    }
    made_ = RunToEnd(L"/bin/ln -s " + Quoted(linuxTarget) + L" " + Quoted(linuxLink)) == 0;
  } else {
    made_ = ::CreateSymbolicLinkW(
        link_.c_str(), target.c_str(),
        (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  }
  EXPECT_TRUE(made_) << "cannot make the link " << testing::PrintToString(link_);
}

SymbolicLink::~SymbolicLink() {
  if (!made_) return;
  if (UnderWine()) {
    // Wine's DeleteFileW on a Linux link deletes the file it names.
    EXPECT_EQ(RunToEnd(L"/bin/rm -f " + Quoted(LinuxPath(link_))), 0) << "the link stays";
  } else if (!::RemoveDirectoryW(link_.c_str())) {
    ::DeleteFileW(link_.c_str());
  }
}

DriveLetter::DriveLetter(const std::wstring& folder) {
  std::wstring target = folder;
  if (!target.empty() && target.back() == L'\\') target.pop_back();
  std::wstring dosDevices;
  if (UnderWine()) {
    // The prefix's drive letters are links in its folder "dosdevices", beside "drive_c"; drive C:
    // is told as one or the other.
    const std::wstring drive = LinuxPath(L"C:\\");
    const auto at = drive.rfind(L"/drive_c");
    dosDevices = at != std::wstring::npos ? drive.substr(0, at) + L"/dosdevices/"
                                          : drive.substr(0, drive.rfind(L"/c:") + 1);
  }
  const DWORD taken = ::GetLogicalDrives();
  for (wchar_t letter = L'Y'; letter >= L'M'; --letter) {
    if (taken & (1u << (letter - L'A'))) continue;
    const std::wstring name = std::wstring(1, letter) + L":";
    bool made = false;
    if (UnderWine()) {
      std::wstring lower(1, static_cast<wchar_t>(letter - L'A' + L'a'));
      const std::wstring link = dosDevices + lower + L":";
      // Without -f: a letter that another test took meanwhile stays its own.
      made = RunToEnd(L"/bin/ln -s " + Quoted(LinuxPath(target)) + L" " + Quoted(link)) == 0;
      if (made) link_ = link;
    } else {
      made = ::DefineDosDeviceW(0, name.c_str(), target.c_str());
    }
    if (made) {
      letter_ = letter;
      return;
    }
  }
  ADD_FAILURE() << "no drive letter could be made for " << testing::PrintToString(folder);
}

DriveLetter::~DriveLetter() {
  if (!letter_) return;
  if (UnderWine()) {
    EXPECT_EQ(RunToEnd(L"/bin/rm -f " + Quoted(link_)), 0) << "the drive letter stays";
  } else {
    const std::wstring name = std::wstring(1, letter_) + L":";
    ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, name.c_str(), nullptr);
  }
}

}  // namespace kalvendo::test
