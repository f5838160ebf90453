#include "copy/Leftovers.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "copy/CopyNames.h"
#include "copy/Landing.h"
#include "copy/OwnFile.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

ULONGLONG Ticks(const FILETIME& time) {
  return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

class Processes : public ProcessLookup {
 public:
  ProcessState StateOf(DWORD processId, ULONGLONG started) const override {
    const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
      // No process has that id any more; any other failure (access denied) says nothing.
      return ::GetLastError() == ERROR_INVALID_PARAMETER ? ProcessState::kEnded
                                                         : ProcessState::kUnknown;
    }
    FILETIME creation{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    if (!::GetProcessTimes(process.get(), &creation, &exit, &kernel, &user)) {
      return ProcessState::kUnknown;
    }
    // The same id with another start time is a later process: the one that made the file is gone.
    if (Ticks(creation) != started) return ProcessState::kEnded;
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code)) return ProcessState::kUnknown;
    return code == STILL_ACTIVE ? ProcessState::kRunning : ProcessState::kEnded;
  }
};

// The files one copy left: its temporary file and the backups of what it replaced.
struct CopyLeftovers {
  std::optional<std::wstring> temporary;
  std::vector<std::pair<std::wstring, std::wstring>> backups;  // its name, the destination's
};

using CopyKey = std::tuple<DWORD, ULONGLONG, unsigned>;

std::map<CopyKey, CopyLeftovers> ListLeftovers(const std::wstring& folder) {
  std::map<CopyKey, CopyLeftovers> copies;
  WIN32_FIND_DATAW data;
  const UniqueFind find =
      OwnFindHandle(::FindFirstFileExW((folder + L"~kalvendo-*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0));
  if (!find) return copies;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    auto name = ReadCopyName(data.cFileName, ThisProcess().computer);
    if (!name) continue;
    auto& copy = copies[{name->maker.processId, name->maker.started, name->number}];
    if (name->IsBackup()) {
      copy.backups.emplace_back(data.cFileName, name->destinationName);
    } else {
      copy.temporary = data.cFileName;
    }
  } while (::FindNextFileW(find.get(), &data));
  return copies;
}

// Opened as the program's own file, and not a file with other names.
std::optional<OwnFile> OpenLeftover(const std::wstring& path) {
  auto file = OwnFile::Open(path);
  if (!file || file->HasOtherNames()) return std::nullopt;
  return file;
}

bool DeleteLeftover(const std::wstring& path) {
  auto file = OpenLeftover(path);
  return file && file->Delete();
}

bool PutBack(const std::wstring& backup, const std::wstring& destination) {
  auto file = OpenLeftover(backup);
  return file && file->MoveToFreeName(destination);
}

}  // namespace

const ProcessLookup& SystemProcesses() {
  static const Processes processes;
  return processes;
}

void RemoveLeftovers(const std::wstring& folder, const ProcessLookup& processes) {
  const CopyMaker& self = ThisProcess();
  // The folder is listed first and changed afterwards.
  for (const auto& [key, copy] : ListLeftovers(folder)) {
    const auto [processId, started] = std::pair(std::get<0>(key), std::get<1>(key));
    const bool mine = processId == self.processId && started == self.started;
    if (!mine && processes.StateOf(processId, started) != ProcessState::kEnded) continue;
    bool keepTemporary = false;
    for (const auto& [backup, destination] : copy.backups) {
      if (copy.temporary) {
        // The replacement cannot have gone through: the old data belongs under its name.
        if (!PutBack(folder + backup, folder + destination)) keepTemporary = true;
      } else {
        DeleteLeftover(folder + backup);
      }
    }
    if (copy.temporary && !keepTemporary) DeleteLeftover(folder + *copy.temporary);
  }
}

void RemoveLeftoversBeside(const std::wstring& destination) {
  if (const auto landing = FindLanding(destination)) RemoveLeftovers(landing->folder);
}

}  // namespace kalvendo
