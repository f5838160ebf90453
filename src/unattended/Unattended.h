#pragma once

#include <string>
#include <vector>

#include "unattended/ConsoleOutput.h"
#include "unattended/Outcomes.h"

namespace kalvendo {

// Carries out what the arguments ask for with no window and no box: copies a stored procedure
// (the same run as the window's Copy command, with its messages written to `output` and, when
// asked for, to a log), lists the procedures' names or prints the usage. Nothing in the store
// changes. A log that cannot be written changes nothing of the copy; its own exit code is
// returned only in place of kDone, since any other outcome already needs the reader's eye.
ExitCode RunCommandLine(const std::vector<std::wstring>& arguments,
                        const std::wstring& registryPath, TextOutput& output);

}  // namespace kalvendo
