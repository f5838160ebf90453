// The floor of the unattended copy benchmark: a window program that does nothing but copy its
// first argument to its second with CopyFileW and flush the copy to disk, as a plain copy that
// reports success only once the data is on disk would. Exit code 0 when both worked.
#include <windows.h>

#include <cstdlib>

#include "win/Handles.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (__wargv == nullptr || __argc != 3) return 2;
  if (!::CopyFileW(__wargv[1], __wargv[2], FALSE)) return 1;
  const kalvendo::UniqueHandle file = kalvendo::OwnFileHandle(
      ::CreateFileW(__wargv[2], GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  return file && ::FlushFileBuffers(file.get()) ? 0 : 1;
}
