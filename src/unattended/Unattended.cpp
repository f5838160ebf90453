#include "unattended/Unattended.h"

#include <exception>

#include "Version.h"
#include "copy/CopyRun.h"
#include "copy/Landing.h"
#include "unattended/CommandLine.h"
#include "unattended/ProcedureByName.h"
#include "unattended/RunLog.h"
#include "unattended/Windowless.h"
#include "win/Error.h"
#include "win/Text.h"

namespace kalvendo {

namespace {

constexpr wchar_t kNoSuchProcedure[] = L"Procedura \"%s\" ne postoji!";
constexpr wchar_t kAmbiguousName[] = L"Vise procedura ima ime \"%s\"!";
constexpr wchar_t kLogNotWritten[] = L"Upis u dnevnik \"%s\" nije uspeo!";

constexpr const wchar_t* kUsage[] = {
    // One line of two pieces; the parentheses tell the compiler that no comma is missing.
    (L"Kalvendo " KALVENDO_VERSION_WIDE),
    L"",
    L"  kalvendo.exe",
    L"      opens the window.",
    L"  kalvendo.exe /copy \"<procedure>\" [/log <file>]",
    L"      copies the procedure with no window; /log appends one line about the run to the",
    L"      file (UTF-8): local time, procedure, outcome and message, separated by tabs.",
    L"  kalvendo.exe /list",
    L"      prints the names of the procedures, one a line.",
    L"  kalvendo.exe /?",
    L"      prints this text.",
    L"",
    L"The name is matched as the list shows it, letter case ignored.",
    L"",
    L"Exit codes (and the outcome's word in the log):",
};

// How a run ended: its outcome and message, and the files the procedure copies, where it was
// found.
struct Result {
  const Outcome* outcome;
  std::wstring message;
  std::wstring source{};
  std::wstring destination{};
};

// An error met while the procedures were read, as the window's error box shows it.
Result StoreErrorResult() {
  return {&StoreError(), WithFullStop(ErrorText(std::current_exception()))};
}

Result CopyByName(const std::wstring& name, const std::wstring& registryPath) {
  const StoredProcedures procedures(registryPath);
  CopyRequest request;
  try {
    const NameMatch match = FindByName(procedures.Names(), name);
    if (match.kind == NameMatch::Kind::kNone) {
      return {&NoSuchProcedure(), FormatText(kNoSuchProcedure, name)};
    }
    if (match.kind == NameMatch::Kind::kSeveral) {
      return {&AmbiguousName(), FormatText(kAmbiguousName, name)};
    }
    request = procedures.Load(match.position);
  } catch (...) {
    return StoreErrorResult();
  }
  WindowlessIndicators indicators;
  WindowlessDialogs dialogs;
  const CopyResult copied = RunCopy(request, indicators, dialogs);
  return {&OutcomeOf(copied.outcome), copied.message, request.source, request.destination};
}

// A log that names the file copied, or the file copied from, is not written: a line appended to
// either would change the data the run has just copied, or make a source where there was none.
bool AppendToLogBeside(const std::wstring& logFile, const std::wstring& line, const Result& run) {
  if (NameOneFile(logFile, run.source) || NameOneFile(logFile, run.destination)) return false;
  return AppendToLog(logFile, line);
}

ExitCode Copy(const Command& command, const std::wstring& registryPath, TextOutput& output) {
  const Result result = CopyByName(command.procedure, registryPath);
  output.WriteLine(result.message);
  const ExitCode code = result.outcome->code;
  if (command.logFile.empty()) return code;
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  const std::wstring line = LogLine(now, command.procedure, result.outcome->word, result.message);
  if (AppendToLogBeside(command.logFile, line, result)) return code;
  output.WriteLine(FormatText(kLogNotWritten, command.logFile));
  return code == ExitCode::kDone ? LogNotWritten().code : code;
}

ExitCode List(const std::wstring& registryPath, TextOutput& output) {
  std::vector<std::wstring> names;
  try {
    names = StoredProcedures(registryPath).Names();
  } catch (...) {
    const Result error = StoreErrorResult();
    output.WriteLine(error.message);
    return error.outcome->code;
  }
  for (const auto& name : names) output.WriteLine(name);
  return ExitCode::kDone;
}

void WriteUsage(TextOutput& output) {
  for (const wchar_t* line : kUsage) output.WriteLine(line);
  for (const Outcome& outcome : Outcomes()) {
    std::wstring line = L"  " + std::to_wstring(static_cast<int>(outcome.code)) + L"  " +
                        std::wstring(outcome.meaning);
    if (!outcome.word.empty()) line += L" (" + std::wstring(outcome.word) + L")";
    output.WriteLine(line);
  }
}

}  // namespace

ExitCode RunCommandLine(const std::vector<std::wstring>& arguments,
                        const std::wstring& registryPath, TextOutput& output) {
  const Command command = ParseCommandLine(arguments);
  switch (command.action) {
    case Command::Action::kCopy:
      return Copy(command, registryPath, output);
    case Command::Action::kList:
      return List(registryPath, output);
    case Command::Action::kUsage:
      WriteUsage(output);
      return ExitCode::kDone;
    case Command::Action::kWrongArguments:
      break;
  }
  WriteUsage(output);
  return WrongArguments().code;
}

}  // namespace kalvendo
