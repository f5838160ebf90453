#include <windows.h>

#include <commctrl.h>

#include "Settings.h"
#include "ui/Main.h"
#include "ui/controls/SystemCalls.h"
#include "ui/controls/Window.h"
#include "ui/dialogs/WindowDialogs.h"
#include "unattended/CommandLine.h"
#include "unattended/Unattended.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // With switches the program runs with no window: a copy started by the Task Scheduler, the
  // list of procedures, or its usage.
  if (const auto given = kalvendo::CommandLineArguments(); kalvendo::AsksForNoWindow(given)) {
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
