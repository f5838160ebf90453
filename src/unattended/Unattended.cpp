/*
 * Carries out one parsed command line and turns the way it ended into an exit code. A copy passes
 * through three steps: CopyByName finds, loads and runs the procedure, CopyAndLog prints its
 * message and appends it to the log, and Copy reports the end as an event unless the command turns
 * that off. Errors thrown while the store is read become ordinary results, so they are printed,
 * logged and given an exit code like the other outcomes.
 */
#include "unattended/Unattended.h"

#include <windows.h>

#include <exception>

#include "Version.h"
#include "copy/CopyRun.h"
#include "unattended/CommandLine.h"
#include "unattended/EventLog.h"
#include "unattended/LogLine.h"
#include "unattended/ProcedureByName.h"
#include "unattended/Retries.h"
#include "unattended/RunLog.h"
#include "unattended/Windowless.h"
#include "win/Error.h"
#include "win/Text.h"

namespace kalvendo {

namespace {

constexpr wchar_t kNoSuchProcedure[] = L"Procedura \"%s\" ne postoji!";
constexpr wchar_t kAmbiguousName[] = L"Vise procedura ima ime \"%s\"!";
constexpr wchar_t kLogNotWritten[] = L"Upis u dnevnik \"%s\" nije uspeo!";

// WriteUsage prints the exit codes straight after the last entry, so the heading for them must
// stay at the end.
constexpr const wchar_t* kUsage[] = {
    // One line of two pieces; the parentheses tell the compiler that no comma is missing.
    (L"Kalvendo " KALVENDO_VERSION_WIDE),
    L"",
    L"  kalvendo.exe",
    L"      opens the window.",
    L"  kalvendo.exe /copy \"<procedure>\" [/log <file>] [/keep <n>] [/retry <n> [/wait <s>]]",
    L"               [/noevent]",
    L"      copies the procedure with no window; /log appends one line about the run to the",
    L"      file (UTF-8): local time, procedure, outcome and message, separated by tabs.",
    L"      /keep 0-99: replaced copies kept as versions, in place of the procedure's stored",
    L"      count (\"Verzije\"); 0 keeps none.",
    L"      /retry 0-100: how many times more a copy is tried whose source changed while it",
    L"      was read, or could not be read; each waits until the source has been still for",
    L"      /wait 1-3600 seconds (10 when not given), at most ten times that long.",
    L"      A run that makes no copy writes an error to the Application log (source",
    L"      \"Kalvendo\"), one that cannot write its log a warning; /noevent writes none.",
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
  RunOutcome outcome;
  std::wstring message;
  // Both paths stay empty when the run ended before a procedure was loaded.
  std::wstring source{};
  std::wstring destination{};
};

// An error met while the procedures were read, as the window's error box shows it.
Result StoreErrorResult() {
  // Must be called inside a catch block: std::current_exception gives a null pointer when no
  // exception is being handled.
  return {RunOutcome::kStoreError, WithFullStop(ErrorText(std::current_exception()))};
}

// The copy, tried again as the command allows while its source changes or cannot be read.
Result CopyByName(const Command& command, const std::wstring& registryPath) {
  const std::wstring& name = command.procedure;
  const StoredProcedures procedures(registryPath);
  CopyRequest request;
  try {
    const NameMatch match = FindByName(procedures.Names(), name);
    if (match.kind == NameMatch::Kind::kNone) {
      return {RunOutcome::kNoSuchProcedure, FormatText(kNoSuchProcedure, name)};
    }
    if (match.kind == NameMatch::Kind::kSeveral) {
      return {RunOutcome::kAmbiguousName, FormatText(kAmbiguousName, name)};
    }
    // Load stays inside the try because it throws as well, for example for a stored path that a
    // path field would refuse.
    request = procedures.Load(match.position);
  } catch (...) {
    return StoreErrorResult();
  }
  // Tests whether a count was given, not its value, so /keep 0 still replaces the stored count.
  if (command.keep) request.keepVersions = *command.keep;
  WindowlessIndicators indicators;
  WindowlessDialogs dialogs;
  CopyResult copied = RunCopy(request, indicators, dialogs);
  int tries = 1;
  // The first copy counts as a try, so the command's number is of further ones. With /retry 2 and
  // a source that keeps changing, copies run at tries 1, 2 and 3, and the loop ends with tries at
  // 3. If the second copy succeeds, tries has already become 2 when the outcome is tested, so the
  // number told is right in both cases.
  for (; tries <= command.retries && WorthTryingAgain(copied.outcome); ++tries) {
    WaitUntilStill(request.source, std::chrono::seconds(command.waitSeconds));
    copied = RunCopy(request, indicators, dialogs);
  }
  std::wstring message = copied.message;
  if (command.retries > 0) message += TriesText(tries);
  return {FromCopy(copied.outcome), message, request.source, request.destination};
}

// How a copy and its log ended: the exit code, the outcome's word and what the run printed.
struct Ended {
  ExitCode code;
  // A view, not a copy: the outcome's text must outlive this value.
  std::wstring_view word;
  std::wstring message;
};

Ended CopyAndLog(const Command& command, const std::wstring& registryPath, TextOutput& output) {
  const Result result = CopyByName(command, registryPath);
  // Printed before the log is touched, so the console has the copy's message whatever becomes of
  // the log.
  output.WriteLine(result.message);
  const Outcome& outcome = OutcomeOf(result.outcome);
  if (command.logFile.empty()) return {outcome.code, outcome.word, result.message};
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  const std::wstring line =
      LogLine({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond},
              command.procedure, outcome.word, result.message);
  // Never into the files the procedure copies: the line would change the copy just made.
  const std::wstring copied[] = {result.source, result.destination};
  if (AppendToLog(command.logFile, line, copied)) {
    return {outcome.code, outcome.word, result.message};
  }
  const std::wstring notLogged = FormatText(kLogNotWritten, command.logFile);
  output.WriteLine(notLogged);
  // A run that already failed keeps its own code, word and message; the trouble with the log is
  // then told on the console alone.
  if (outcome.code != ExitCode::kDone) return {outcome.code, outcome.word, result.message};
  const Outcome& logNotWritten = OutcomeOf(RunOutcome::kLogNotWritten);
  // Both messages go on together, so an event can tell how the copy ended as well as that the log
  // was not written.
  return {logNotWritten.code, logNotWritten.word, result.message + L"\n" + notLogged};
}

ExitCode Copy(const Command& command, const std::wstring& registryPath, TextOutput& output) {
  const Ended ended = CopyAndLog(command, registryPath, output);
  // Comes after the log step, since a log that could not be written may have changed the code and
  // word reported here.
  if (command.reportEvent) ReportRun(ended.code, ended.word, command.procedure, ended.message);
  return ended.code;
}

ExitCode List(const std::wstring& registryPath, TextOutput& output) {
  std::vector<std::wstring> names;
  try {
    // All names are read before the first is printed, so a store error leaves the error message
    // alone in the output, not after part of a list.
    names = StoredProcedures(registryPath).Names();
  } catch (...) {
    const Result error = StoreErrorResult();
    output.WriteLine(error.message);
    return OutcomeOf(error.outcome).code;
  }
  for (const auto& name : names) output.WriteLine(name);
  return ExitCode::kDone;
}

void WriteUsage(TextOutput& output) {
  for (const wchar_t* line : kUsage) output.WriteLine(line);
  for (const Outcome& outcome : Outcomes()) {
    std::wstring line = L"  " + std::to_wstring(static_cast<int>(outcome.code)) + L"  " +
                        std::wstring(outcome.meaning);
    // An outcome without a word gets no empty parentheses.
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
      // Leaves the switch for the usage text below, which is the same as for /? but ends with the
      // exit code for wrong arguments.
      break;
  }
  WriteUsage(output);
  return OutcomeOf(RunOutcome::kWrongArguments).code;
}

}  // namespace kalvendo
