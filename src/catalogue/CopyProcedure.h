#pragma once

#include <cstdint>
#include <string>

namespace kalvendo {

// One remembered copy: source file, full destination path and the two options.
struct CopyProcedure {
  std::int16_t index = 0;  // position in the selector and suffix of the stored value names
  std::wstring name;
  std::wstring sourcePath;
  std::wstring destinationPath;
  bool overwrite = false;
  bool createFolder = false;
};

}  // namespace kalvendo
