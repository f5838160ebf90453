#include "copy/Leftovers.h"

#include <map>
#include <tuple>
#include <vector>

#include "copy/CopyNames.h"
#include "copy/FileFacts.h"
#include "copy/OwnFile.h"
#include "win/FileSystem.h"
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

// What a name in the folder holds, as far as the cleanup needs to know it.
struct NameHolds {
  enum class Kind { kNothing, kFile, kUnknown };
  Kind kind = Kind::kUnknown;
  BY_HANDLE_FILE_INFORMATION info{};  // kFile
};

NameHolds WhatTheNameHolds(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, 0, nullptr));
  NameHolds holds;
  if (!file) {
    const DWORD error = ::GetLastError();
    // A link that leads nowhere is not found either: whether a name is really free is only known
    // when a new name is made under it. A folder, which cannot be opened so, is not known.
    if (error == ERROR_FILE_NOT_FOUND) holds.kind = NameHolds::Kind::kNothing;
    return holds;
  }
  if (const auto info = InfoOf(file.get())) {
    holds.kind = NameHolds::Kind::kFile;
    holds.info = *info;
  }
  return holds;
}

bool IsFile(const NameHolds& holds, const BY_HANDLE_FILE_INFORMATION& file) {
  return holds.kind == NameHolds::Kind::kFile && SameFileInFolder(holds.info, file);
}

// The cleanup of one dead copy's files in one folder.
class DeadCopy {
 public:
  DeadCopy(const std::wstring& folder, const CleanupFor& run) : folder_(folder), run_(run) {}

  void CleanUp(const CopyLeftovers& copy) {
    bool keepTemporary = false;
    for (const auto& [backup, destination] : copy.backups) {
      if (!ResolveBackup(backup, destination, copy.temporary.has_value())) keepTemporary = true;
    }
    if (copy.temporary && !keepTemporary) RemoveTemporary(*copy.temporary, copy);
  }

 private:
  // Opened as the program's own file, and not the run's source.
  std::optional<OwnFile> Open(const std::wstring& name) const {
    auto file = OwnFile::Open(folder_ + name);
    if (!file || (run_.source && SameFileInFolder(file->Info(), *run_.source))) return std::nullopt;
    return file;
  }

  // Whether the backup was dealt with: gone, or back under its destination's name.
  bool ResolveBackup(const std::wstring& backup, const std::wstring& destination,
                     bool replacementCut) const {
    auto file = Open(backup);
    if (!file) return false;
    const NameHolds holds = WhatTheNameHolds(folder_ + destination);
    // A put-back that was cut off: the old data is under the destination's name already.
    if (IsFile(holds, file->Info())) return file->Delete();
    if (file->HasOtherNames()) return false;
    if (!replacementCut) return file->Delete();
    switch (holds.kind) {
      case NameHolds::Kind::kNothing:
        return file->MoveToFreeName(folder_ + destination);
      case NameHolds::Kind::kFile:
        // A file came under the name after the copy died: a later copy's, or one put there on
        // purpose. The old data is older than it, and is not brought back over it later.
        return file->Delete();
      case NameHolds::Kind::kUnknown:
        break;
    }
    return false;
  }

  void RemoveTemporary(const std::wstring& temporary, const CopyLeftovers& copy) const {
    auto file = Open(temporary);
    if (!file) return;
    if (!file->HasOtherNames() || IsANameOfADestination(file->Info(), copy)) file->Delete();
  }

  // Whether the file is what the run's destination's name, or the name of one of the copy's
  // destinations, holds.
  bool IsANameOfADestination(const BY_HANDLE_FILE_INFORMATION& file,
                             const CopyLeftovers& copy) const {
    if (IsFile(WhatTheNameHolds(folder_ + run_.destinationName), file)) return true;
    for (const auto& [backup, destination] : copy.backups) {
      if (IsFile(WhatTheNameHolds(folder_ + destination), file)) return true;
    }
    return false;
  }

  const std::wstring& folder_;
  const CleanupFor& run_;
};

std::optional<BY_HANDLE_FILE_INFORMATION> IdentityOf(const std::wstring& path) {
  const NameHolds holds = WhatTheNameHolds(LongPathForm(path));
  if (holds.kind != NameHolds::Kind::kFile) return std::nullopt;
  return holds.info;
}

}  // namespace

const ProcessLookup& SystemProcesses() {
  static const Processes processes;
  return processes;
}

void RemoveLeftovers(const std::wstring& folder, const CleanupFor& run,
                     const ProcessLookup& processes) {
  const CopyMaker& self = ThisProcess();
  DeadCopy cleanup(folder, run);
  // The folder is listed first and changed afterwards.
  for (const auto& [key, copy] : ListLeftovers(folder)) {
    const auto [processId, started] = std::pair(std::get<0>(key), std::get<1>(key));
    const bool mine = processId == self.processId && started == self.started;
    if (!mine && processes.StateOf(processId, started) != ProcessState::kEnded) continue;
    cleanup.CleanUp(copy);
  }
}

void RemoveLeftoversBeside(const Landing& landing, const std::wstring& source) {
  RemoveLeftovers(landing.folder, CleanupFor{IdentityOf(source), landing.name});
}

}  // namespace kalvendo
