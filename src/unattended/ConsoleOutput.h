#pragma once

#include <windows.h>

#include <string>

#include "win/Handles.h"

namespace kalvendo {

// Where the lines of a run started with arguments go.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void WriteLine(const std::wstring& line) = 0;
};

// The console of whoever started the program, or the file or pipe its output is redirected to.
//
// The program is a window program, so Windows gives it no console of its own. Where its standard
// output was handed to it — redirected to a file or a pipe (`> out.txt`, `| findstr`, PowerShell
// capturing it), or a console it inherited — the lines go there. Otherwise the program attaches
// to the console of the process that started it (Command Prompt, PowerShell, `start /wait`) and
// writes to that. Started by the Task Scheduler with nothing redirected, it has no console and
// the lines go nowhere; the exit code and the log remain.
//
// A console gets the text as it is (UTF-16). A file or a pipe gets it in the console's output
// code page, or the OEM code page where there is no console: the encoding in which Command
// Prompt, PowerShell and Windows' own console tools exchange text.
//
// Measured under Wine 8: started from a Unix terminal, even a window program gets the terminal
// as a console on its standard handles (attaching then fails with ERROR_ACCESS_DENIED, "already
// attached"); with its output to a pipe or a file (also through `wine cmd /c`) its standard output
// is that pipe or file and there is no console code page; under `wine cmd /c start /wait` it has
// no standard handles, attaching to cmd's console succeeds and CONOUT$ reaches the terminal.
class ConsoleOutput : public TextOutput {
 public:
  ConsoleOutput();

  void WriteLine(const std::wstring& line) override;

 private:
  HANDLE target_ = nullptr;
  bool isConsole_ = false;
  UINT codePage_ = CP_OEMCP;
  UniqueHandle console_;  // CONOUT$, when the program had to attach to reach a console
};

}  // namespace kalvendo
