#include "copy/DurableCopy.h"

#include <windows.h>

#include <atomic>
#include <optional>

#include "copy/Leftovers.h"
#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

// Names are unique on this computer; the retries only matter for a file that another program
// created under the same name.
constexpr int kNameAttempts = 100;

// The longest name a folder entry may have on the usual file systems (NTFS, FAT, ext4).
constexpr std::size_t kLongestName = 255;

// The attributes SetFileAttributesW accepts; GetFileAttributesW reports more.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

unsigned NextNumber() {
  static std::atomic<unsigned> counter{0};
  return ++counter;
}

// SetFileAttributesW takes 0 as "leave them as they are", so no attributes at all is spelled
// FILE_ATTRIBUTE_NORMAL.
bool SetAttributes(const std::wstring& path, DWORD attributes) {
  attributes &= kSettableAttributes;
  return ::SetFileAttributesW(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

// Writes the file's data to the disk. Flushing needs a handle open for writing, which a
// read-only file refuses, so a read-only copy is made writable for the flush and read-only again
// afterwards; nothing is written through the handle, so the last-write time stays.
bool FlushToDisk(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
  if (readOnly && !SetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  bool flushed = false;
  {
    // Others (a virus scanner, say) may look at the new file meanwhile; that must not stop it.
    const UniqueHandle file = OwnFileHandle(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    flushed = file && ::FlushFileBuffers(file.get());
  }
  const bool restored = !readOnly || SetAttributes(path, attributes);
  return flushed && restored;
}

// The path by which the system reaches an existing file or folder once every link on the way is
// followed, in long form; the long form of `path` itself where the system cannot tell (some
// network file systems); nothing when it cannot be opened.
std::optional<std::wstring> FinalPath(const std::wstring& path, DWORD flags) {
  const UniqueHandle handle = OwnFileHandle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, flags, nullptr));
  if (!handle) return std::nullopt;
  std::wstring resolved;
  DWORD size = ::GetFinalPathNameByHandleW(handle.get(), nullptr, 0, VOLUME_NAME_DOS);
  while (size > resolved.size()) {
    resolved.resize(size);
    size = ::GetFinalPathNameByHandleW(handle.get(), resolved.data(), size, VOLUME_NAME_DOS);
  }
  if (size == 0) return path;
  resolved.resize(size);
  return resolved;
}

// Where the copy lands: the folder that really holds the destination, with every link on the way
// followed, and the destination's name in it. When the destination is a link to a file, that is
// the file the link names, so the link stays a link, as with a plain copy.
struct Landing {
  std::wstring folder;  // in long form, ending in "\"
  std::wstring name;
  bool exists = false;

  std::wstring Path() const { return folder + name; }
};

std::optional<Landing> FindLanding(const std::wstring& destination) {
  const std::wstring full = LongPathForm(destination);
  const DWORD attributes = ::GetFileAttributesW(full.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;

  // A new file goes into its parent folder as the system finds that folder; the name is the one
  // given.
  const auto folderEnd = full.find_last_of(L'\\') + 1;
  std::optional<std::wstring> resolved =
      exists ? FinalPath(full, 0)
             : FinalPath(full.substr(0, folderEnd), FILE_FLAG_BACKUP_SEMANTICS);
  if (!resolved) return std::nullopt;
  if (!exists) {
    if (resolved->back() != L'\\') resolved->push_back(L'\\');
    resolved->append(full, folderEnd);
  }
  const auto nameStart = resolved->find_last_of(L'\\') + 1;
  return Landing{resolved->substr(0, nameStart), resolved->substr(nameStart), exists};
}

// Whether both paths name one file, however each is written: other letter case, "..", "/", a
// link, another name (hard link) of the file. The volume serial number and file index say so on
// Windows; the size and times, which two handles of one file always share, are compared as well,
// since some file systems repeat them (under Wine every tmpfs has serial 0 and its own inode
// numbers from 1 up) and some network servers give every file the index 0.
bool SameFile(const std::wstring& first, const std::wstring& second) {
  BY_HANDLE_FILE_INFORMATION info[2]{};
  const std::wstring* paths[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    const UniqueHandle file =
        OwnFileHandle(::CreateFileW(paths[i]->c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!file || !::GetFileInformationByHandle(file.get(), &info[i])) return false;
  }
  const auto sameTime = [](const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
  };
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow &&
         info[0].nFileSizeHigh == info[1].nFileSizeHigh &&
         info[0].nFileSizeLow == info[1].nFileSizeLow &&
         sameTime(info[0].ftCreationTime, info[1].ftCreationTime) &&
         sameTime(info[0].ftLastWriteTime, info[1].ftLastWriteTime);
}

// Whether another program has the file open for writing (or lets nobody read it). Writing over a
// file in use may corrupt it, and the system's own copy refuses such a file too. Opening it while
// denying others the right to write fails exactly then.
bool InUse(const std::wstring& path) {
  const UniqueHandle file =
      OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  return !file && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

std::optional<ULONGLONG> SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::optional<ULONGLONG> FreeSpace(const std::wstring& folder) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

// Whether the folder's volume has room for a copy of the source beside the file it replaces.
// When it cannot tell, it says yes: a temporary copy that fills the disk is caught all the same.
bool RoomForBoth(const std::wstring& source, const std::wstring& folder) {
  const auto size = SizeOf(source);
  const auto available = FreeSpace(folder);
  return !size || !available || *available >= *size;
}

// Whether a copy straight over the destination can fit once the old data is gone. When it cannot,
// the old file is left alone: such a copy would only destroy it and fail.
bool RoomForOne(const std::wstring& source, const Landing& landing) {
  const auto size = SizeOf(source);
  const auto old = SizeOf(landing.Path());
  const auto available = FreeSpace(landing.folder);
  return !size || !old || !available || *available + *old >= *size;
}

bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// A copy of the source under a name of its own in the destination's folder, deleted again unless
// it took the destination's place.
class TemporaryCopy {
 public:
  TemporaryCopy(const std::wstring& source, const std::wstring& folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      number_ = NextNumber();
      std::wstring candidate = folder + TemporaryName(ThisProcess(), number_);
      if (::GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
      // Told to fail on an existing target, the copy never overwrites anybody else's file, and
      // the new file gets the source's attributes as any fresh copy does.
      if (::CopyFileW(source.c_str(), candidate.c_str(), TRUE)) {
        path_ = std::move(candidate);
        made_ = true;
        return;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        // A copy that failed part way may have left the new file behind; it is ours to remove.
        path_ = std::move(candidate);
        noRoom_ = IsDiskFull(error);
        return;
      }
    }
  }
  ~TemporaryCopy() {
    if (path_.empty()) return;
    // A read-only file cannot be deleted.
    ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path_.c_str());
  }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  bool Made() const { return made_; }
  // Whether it could not be made because the disk is full.
  bool NoRoom() const { return noRoom_; }
  const std::wstring& Path() const { return path_; }

  // Gives the copy the name of a destination that does not exist yet.
  bool MoveInto(const std::wstring& destination) {
    return Moved(::MoveFileExW(path_.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH));
  }

  // Puts the copy in the place of the existing destination. ReplaceFileW keeps what makes the
  // file itself — creation time, permissions, short name, object id, encryption and compression,
  // named streams — so a server that opens the file under its own account still can. The old
  // file is renamed to a backup first; whatever state a failure (or a crash in between) leaves,
  // the old data is then under one of the two names, and SettleBackup ends up with it under the
  // destination's own name unless the replacement went through.
  bool Replace(const Landing& landing) {
    const std::wstring destination = landing.Path();
    const std::wstring backupName = BackupName(ThisProcess(), number_, landing.name);
    if (backupName.size() > kLongestName) {
      // No backup name could say where it belongs. One rename replaces the file as safely, at
      // the price of its identity.
      return Moved(::MoveFileExW(path_.c_str(), destination.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    }
    const std::wstring backup = landing.folder + backupName;
    const bool replaced = Moved(
        ::ReplaceFileW(destination.c_str(), path_.c_str(), backup.c_str(), 0, nullptr, nullptr));
    SettleBackup(backup, destination);
    return replaced;
  }

 private:
  bool Moved(BOOL moved) {
    if (moved) path_.clear();
    return moved;
  }

  std::wstring path_;
  unsigned number_ = 0;
  bool made_ = false;
  bool noRoom_ = false;
};

enum class Outcome { kCopied, kFailed, kNoRoom };

// The copy by way of a temporary file beside the destination. The temporary file is gone again
// when this returns, whatever the outcome.
Outcome CopyBeside(const std::wstring& source, const Landing& landing) {
  TemporaryCopy copy(source, landing.folder);
  if (!copy.Made()) return copy.NoRoom() ? Outcome::kNoRoom : Outcome::kFailed;
  if (!FlushToDisk(copy.Path())) return Outcome::kFailed;
  const bool copied = landing.exists ? copy.Replace(landing) : copy.MoveInto(landing.Path());
  return copied ? Outcome::kCopied : Outcome::kFailed;
}

// The system's own copy straight over an existing destination, as a plain copy is made: when it
// fails, the old file may be lost.
bool CopyOver(const std::wstring& source, const std::wstring& destination) {
  return ::CopyFileW(source.c_str(), destination.c_str(), FALSE) && FlushToDisk(destination);
}

}  // namespace

bool CopyFileDurably(const std::wstring& source, const std::wstring& destination) {
  auto landing = FindLanding(destination);
  if (!landing) return false;
  RemoveLeftovers(landing->folder);
  // A backup put back under the destination's name has made it an existing file.
  landing = FindLanding(destination);
  if (!landing) return false;
  const std::wstring from = LongPathForm(source);
  // The temporary file lives in the folder that really holds the destination, so that the final
  // rename stays on one volume and cannot turn into a copy.
  if (!landing->exists) return CopyBeside(from, *landing) == Outcome::kCopied;

  if (SameFile(from, landing->Path()) || InUse(landing->Path())) return false;
  if (RoomForBoth(from, landing->folder)) {
    const Outcome outcome = CopyBeside(from, *landing);
    if (outcome != Outcome::kNoRoom) return outcome == Outcome::kCopied;
  }
  // A disk with room for one copy only, such as a backup disk overwritten every day: there a
  // plain copy works, so this one does too, at the price of the old file's safety.
  return RoomForOne(from, *landing) && CopyOver(from, landing->Path());
}

}  // namespace kalvendo
