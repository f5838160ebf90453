#include "unattended/Unattended.h"

#include <exception>
#include <new>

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
    L"Exit codes:",
    L"  0  copied (or the list or this text printed)",
    L"  1  the source file does not exist",
    L"  2  the destination exists and may not be replaced",
    L"  3  the destination folder does not exist and may not be created",
    L"  4  the copy failed",
    L"  5  no procedure, or more than one, bears the name",
    L"  6  the procedures could not be read",
    L"  7  wrong arguments",
    L"  8  copied, but the log could not be written",
};

// How a run ended: its exit code, the outcome's word in the log and the message, and the files
// the procedure copies, where it was found.
struct Result {
  ExitCode code;
  const wchar_t* outcome;
  std::wstring message;
  std::wstring source{};
  std::wstring destination{};
};

struct OutcomeRow {
  CopyOutcome copy;
  ExitCode code;
  const wchar_t* word;
};

constexpr OutcomeRow kOutcomes[] = {
    {CopyOutcome::kCopied, ExitCode::kDone, L"copied"},
    {CopyOutcome::kSourceMissing, ExitCode::kSourceMissing, L"source-missing"},
    {CopyOutcome::kDestinationExists, ExitCode::kDestinationExists, L"destination-exists"},
    {CopyOutcome::kFolderMissing, ExitCode::kFolderMissing, L"folder-missing"},
    {CopyOutcome::kFailed, ExitCode::kCopyFailed, L"copy-failed"},
    {CopyOutcome::kVerifyFailed, ExitCode::kCopyFailed, L"verify-failed"},
    {CopyOutcome::kSourceChanged, ExitCode::kCopyFailed, L"source-changed"},
};

Result ResultOf(CopyOutcome outcome, std::wstring message) {
  for (const OutcomeRow& row : kOutcomes) {
    if (row.copy == outcome) return {row.code, row.word, std::move(message)};
  }
  return {ExitCode::kCopyFailed, L"copy-failed", std::move(message)};
}

// The text of an error met while the procedures were read, as the window's error box shows it.
std::wstring TextOfCurrentError() {
  try {
    throw;
  } catch (const Error& known) {
    return WithFullStop(known.Text());
  } catch (const std::bad_alloc&) {
    return WithFullStop(L"Out of memory");
  } catch (...) {
    return {};
  }
}

Result StoreError() { return {ExitCode::kStoreError, L"store-error", TextOfCurrentError()}; }

Result CopyByName(const std::wstring& name, const std::wstring& registryPath) {
  const StoredProcedures procedures(registryPath);
  WindowlessView view;
  try {
    procedures.List(view);
    const NameMatch match = FindByName(view.Lines(), name);
    if (match.kind == NameMatch::Kind::kNone) {
      return {ExitCode::kNoSuchProcedure, L"no-such-procedure", FormatText(kNoSuchProcedure, name)};
    }
    if (match.kind == NameMatch::Kind::kSeveral) {
      return {ExitCode::kNoSuchProcedure, L"ambiguous-name", FormatText(kAmbiguousName, name)};
    }
    procedures.Load(view, match.position);
  } catch (...) {
    return StoreError();
  }
  WindowlessIndicators indicators;
  WindowlessDialogs dialogs;
  const CopyOutcome outcome = RunCopy(view, indicators, dialogs);
  Result result = ResultOf(outcome, dialogs.LastMessage());
  result.source = view.SourcePath();
  result.destination = view.DestinationPath();
  return result;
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
  if (command.logFile.empty()) return result.code;
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  if (AppendToLogBeside(command.logFile,
                        LogLine(now, command.procedure, result.outcome, result.message), result)) {
    return result.code;
  }
  output.WriteLine(FormatText(kLogNotWritten, command.logFile));
  return result.code == ExitCode::kDone ? ExitCode::kLogNotWritten : result.code;
}

ExitCode List(const std::wstring& registryPath, TextOutput& output) {
  WindowlessView view;
  try {
    StoredProcedures(registryPath).List(view);
  } catch (...) {
    output.WriteLine(StoreError().message);
    return ExitCode::kStoreError;
  }
  const auto& lines = view.Lines();
  for (std::size_t position = 1; position < lines.size(); ++position) {
    output.WriteLine(lines[position]);
  }
  return ExitCode::kDone;
}

void WriteUsage(TextOutput& output) {
  for (const wchar_t* line : kUsage) output.WriteLine(line);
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
  return ExitCode::kWrongArguments;
}

}  // namespace kalvendo
