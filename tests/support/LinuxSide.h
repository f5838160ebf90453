#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace kalvendo::test {

// Whether the tests run under Wine, whose Linux side then makes what Win32 cannot there.
bool UnderWine();

// The Linux path of a Windows path under Wine; empty elsewhere or when there is none.
std::wstring LinuxPath(const std::wstring& path);

// Runs a command line to its end; Wine starts a Linux program given by its Linux path too. Such a
// program runs detached: the wait ends at once and its exit code does not come through, so the
// caller looks for what it did (see Eventually).
void RunToEnd(std::wstring commandLine);

// Waits at most `patience` until `done` holds; false when it never did.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds patience = std::chrono::seconds(5));

// `text` in double quotes, as one argument of a command line.
std::wstring Quoted(const std::wstring& text);

}  // namespace kalvendo::test
