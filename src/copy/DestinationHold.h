#pragma once

#include <string>

#include "win/Handles.h"

namespace kalvendo {

// An existing destination, held open from the moment it is replaced or written over until that is
// done, so that no other program can open it for writing meanwhile.
struct DestinationHold {
  enum class Access {
    kRefused,    // a plain copy would fail, or another program writes the file
    kReplace,    // it may be renamed: the new file takes its place
    kWriteOver,  // another program reads it and forbids renaming: it is written over in place
  };
  Access access = Access::kRefused;
  UniqueHandle handle;
};

// Holds the file at `path` as far as another program lets it be held.
DestinationHold HoldDestination(const std::wstring& path);

}  // namespace kalvendo
