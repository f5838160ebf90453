#pragma once

#include <windows.h>

#include <string>

namespace kalvendo::test {

// Whether the tests run under Wine, whose Linux side then makes what Win32 cannot there.
bool UnderWine();

// The Linux path of a Windows path under Wine; empty elsewhere or when there is none. A path into
// folders that do not exist is told from the nearest one that does.
std::wstring LinuxPath(const std::wstring& path);

// Runs a Linux command line (paths in it are Linux paths in double quotes) through the shell to
// its end and gives its exit status; -1 when it did not end within a minute. Wine starts a Linux
// program detached, giving back neither its end nor its status: the shell writes the status to
// a file, which is waited for.
int RunToEnd(const std::wstring& command);

// `text` in double quotes, as one argument of a command line.
std::wstring Quoted(const std::wstring& text);

}  // namespace kalvendo::test
