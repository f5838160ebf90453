#include "copy/DestinationHold.h"

#include <windows.h>

namespace kalvendo {

DestinationHold HoldDestination(const std::wstring& path) {
  DestinationHold hold;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // The system's own copy refuses a read-only file (Wine, running as root, does not).
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return hold;
  {
    // Where the system's own copy cannot open the file as it does, neither copy is made.
    const UniqueHandle asThePlainCopy =
        OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    if (!asThePlainCopy) return hold;
  }
  // Sharing no writing, the hold cannot be had while another program writes the file, and keeps
  // any from opening it for writing while it is held. Writing over a file in use may corrupt it.
  hold.handle = OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  if (hold.handle) {
    hold.access = DestinationHold::Access::kReplace;
    return hold;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return hold;
  // A reader that forbids renaming, as C's fopen(..., "r") opens a file, or a file the user may
  // write but not delete: the system's own copy writes over the file in place, and so does this
  // one.
  hold.handle = OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  if (hold.handle) hold.access = DestinationHold::Access::kWriteOver;
  return hold;
}

}  // namespace kalvendo
