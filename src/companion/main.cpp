// kalvendo.com: the program's console companion. A prompt finds kalvendo.com before kalvendo.exe
// when `kalvendo` is typed, and waits for a console program, not for a window program: this one
// starts kalvendo.exe from its own folder with the same arguments, lets it write to the same
// console (or to the file or pipe its output is redirected to), waits for it and ends with its
// exit code. With no arguments it starts the window and returns at once.
#include <windows.h>

#include <cstdio>
#include <string>

#include "unattended/Outcomes.h"
#include "win/Handles.h"

namespace {

// Ctrl+C and Ctrl+Break at the prompt: kalvendo.exe, which shares the console, gets them too and
// ends as any program of the console does; this process stays to hand on the code it ends with.
// A handler routine, unlike ignoring the keys outright (SetConsoleCtrlHandler(NULL, TRUE)), is not
// passed on to the program this process starts.
BOOL WINAPI StayForTheExitCode(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The arguments as they were typed: the command line after the program's own name.
std::wstring ArgumentsAsTyped() {
  const wchar_t* line = ::GetCommandLineW();
  bool quoted = false;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
    if (*line == L'"') quoted = !quoted;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace

int wmain() {
  const std::wstring program = OwnFolder() + L"kalvendo.exe";
  const std::wstring arguments = ArgumentsAsTyped();
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // Output that goes to a file or a pipe is handed on; a console is not, since kalvendo.exe finds
  // the console of the process that started it, this one's, and writes Unicode to it.
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const bool handOn =
      !arguments.empty() && output && output != INVALID_HANDLE_VALUE && !IsConsole(output);
  if (handOn) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  }
  ::SetConsoleCtrlHandler(StayForTheExitCode, TRUE);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, handOn, 0, nullptr,
                        nullptr, &startup, &started)) {
    std::fwprintf(stderr, L"kalvendo.com: cannot start %ls (error %lu)\n", program.c_str(),
                  ::GetLastError());
    return static_cast<int>(kalvendo::ExitCode::kNotStarted);
  }
  const kalvendo::UniqueHandle process(started.hProcess);
  const kalvendo::UniqueHandle thread(started.hThread);
  // Without arguments it is the window, which a prompt does not wait for either.
  if (arguments.empty()) return 0;
  ::WaitForSingleObject(process.get(), INFINITE);
  auto code = static_cast<DWORD>(kalvendo::ExitCode::kNotStarted);
  ::GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}
