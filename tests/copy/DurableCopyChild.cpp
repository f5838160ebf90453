// The durable copy in a process of its own, for tests that kill a copy part-way or need a copy
// that still runs:
//   durable_copy_child <source> <destination> [<versions>]
//                                               copies, keeping that many versions; exits with 0
//                                               on success, 1 on failure
//   durable_copy_child --wait                   waits until it is killed
#include <windows.h>

#include <string>
#include <string_view>

#include "copy/DurableCopy.h"
#include "copy/Landing.h"

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring_view(argv[1]) == L"--wait") {
    ::Sleep(INFINITE);
  }
  if (argc != 3 && argc != 4) return 2;
  const int versions = argc == 4 ? std::stoi(argv[3]) : 0;
  const auto landing = kalvendo::FindLanding(argv[2]);
  return landing && kalvendo::CopyFileDurably(argv[1], *landing, versions) ==
                        kalvendo::CopyOutcome::kCopied
             ? 0
             : 1;
}
