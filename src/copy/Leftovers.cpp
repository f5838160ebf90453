#include "copy/Leftovers.h"

#include <map>
#include <tuple>
#include <vector>

#include "copy/CopyNames.h"
#include "copy/FileFacts.h"
#include "copy/OwnFile.h"
#include "copy/ThisProcess.h"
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
  NameHolds holds;
  const auto info = FactsAt(path);
  if (!info) {
    // A link that leads nowhere is not found either: whether a name is really free is only known
    // when a new name is made under it. A folder, which cannot be opened so, is not known.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) holds.kind = NameHolds::Kind::kNothing;
    return holds;
  }
  holds.kind = NameHolds::Kind::kFile;
  holds.info = *info;
  return holds;
}

// Whether a regular file of the folder, not a leftover and reached by its own name (not through a
// link), is `file` under another name than `ownName`.
bool NamedAgainIn(const std::wstring& folder, const std::wstring& ownName,
                  const BY_HANDLE_FILE_INFORMATION& file) {
  WIN32_FIND_DATAW data;
  const UniqueFind find = OwnFindHandle(::FindFirstFileExW(
      (folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (!find) return false;
  do {
    const std::wstring name = data.cFileName;
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        name == ownName || name.starts_with(L"~kalvendo-") ||
        data.nFileSizeHigh != file.nFileSizeHigh || data.nFileSizeLow != file.nFileSizeLow) {
      continue;
    }
    if (const auto other = FactsOfName(folder + name); other && SameFileInFolder(*other, file)) {
      return true;
    }
  } while (::FindNextFileW(find.get(), &data));
  return false;
}

bool IsFile(const NameHolds& holds, const BY_HANDLE_FILE_INFORMATION& file) {
  return holds.kind == NameHolds::Kind::kFile && SameFileInFolder(holds.info, file);
}

// The cleanup of one dead copy's files in one folder.
class DeadCopy {
 public:
  DeadCopy(const std::wstring& folder, const std::optional<BY_HANDLE_FILE_INFORMATION>& source)
      : folder_(folder), source_(source) {}

  void CleanUp(const CopyLeftovers& copy) {
    bool keepTemporary = false;
    for (const auto& [backup, destination] : copy.backups) {
      if (!ResolveBackup(backup, destination, copy.temporary.has_value())) keepTemporary = true;
    }
    if (copy.temporary && !keepTemporary) RemoveTemporary(*copy.temporary);
  }

 private:
  // Opened as the program's own file, and not the run's source.
  std::optional<OwnFile> Open(const std::wstring& name) const {
    auto file = OwnFile::Open(folder_ + name);
    if (!file || (source_ && SameFileInFolder(file->Info(), *source_))) return std::nullopt;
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
    // The replacement went through, but whether the name then held the whole copy is not known
    // here: a copy that died before it had proved it, or whose old file could not be put back,
    // leaves the only whole data under this name. It stays.
    if (!replacementCut) return false;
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

  // A temporary file that is another name of a file in the folder is a new destination whose copy
  // died between taking the destination's name and giving up its own: the data stays under that
  // name, whichever procedure's it is.
  void RemoveTemporary(const std::wstring& temporary) const {
    auto file = Open(temporary);
    if (!file) return;
    if (!file->HasOtherNames() || NamedAgainIn(folder_, temporary, file->Info())) file->Delete();
  }

  const std::wstring& folder_;
  const std::optional<BY_HANDLE_FILE_INFORMATION>& source_;
};

}  // namespace

const ProcessLookup& SystemProcesses() {
  static const Processes processes;
  return processes;
}

void RemoveLeftovers(const std::wstring& folder,
                     const std::optional<BY_HANDLE_FILE_INFORMATION>& source,
                     const ProcessLookup& processes) {
  const CopyMaker& self = ThisProcess();
  DeadCopy cleanup(folder, source);
  // The folder is listed first and changed afterwards.
  for (const auto& [key, copy] : ListLeftovers(folder)) {
    const auto [processId, started] = std::pair(std::get<0>(key), std::get<1>(key));
    const bool mine = processId == self.processId && started == self.started;
    if (!mine && processes.StateOf(processId, started) != ProcessState::kEnded) continue;
    cleanup.CleanUp(copy);
  }
}

void RemoveLeftoversBeside(const Landing& landing, const std::wstring& source) {
  RemoveLeftovers(landing.folder, FactsAt(source));
}

}  // namespace kalvendo
