#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Settings.h"
#include "ui/Main.h"
#include "ui/controls/SystemCalls.h"
#include "ui/controls/Window.h"
#include "ui/dialogs/WindowDialogs.h"
#include "unattended/CommandLine.h"
#include "unattended/Unattended.h"

namespace {

// The arguments that follow the program's name, as the C runtime split the command line at start
// (blanks separate them, double quotes hold blanks). None when the program was started without
// arguments: it is then the window. Splitting the line again with CommandLineToArgvW would load
// shell32, and with it a dozen libraries that cost a scheduled copy about 0.2 s under Wine.
std::vector<std::wstring> CommandLineArguments() {
  if (__wargv == nullptr || __argc < 2) return {};
  return std::vector<std::wstring>(__wargv + 1, __wargv + __argc);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // With switches the program runs with no window: a copy started by the Task Scheduler, the
  // list of procedures, or its usage.
  if (const auto given = CommandLineArguments(); kalvendo::AsksForNoWindow(given)) {
    kalvendo::ConsoleOutput console;
    return static_cast<int>(kalvendo::RunCommandLine(given, kalvendo::kRegistryPath, console));
  }

  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  kalvendo::late::InitCommonControlsEx(&classes);

  // An error that escapes a window other than the main one shows in the same box as its own.
  kalvendo::SetApplicationErrorBox(&kalvendo::ShowApplicationError);
  kalvendo::WindowDialogs dialogs;
  kalvendo::TfrmMain frmMain(kalvendo::kRegistryPath, kalvendo::kInitialPassword, dialogs);
  if (!frmMain.Create(instance)) return 1;
  dialogs.SetOwner(frmMain.Handle());
  frmMain.Show(showCommand);

  MSG message{};
  while (frmMain.NextMessage(message)) frmMain.Dispatch(message);
  return static_cast<int>(message.wParam);
}
