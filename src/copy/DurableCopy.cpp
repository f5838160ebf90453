#include "copy/DurableCopy.h"

#include <windows.h>

#include <atomic>
#include <optional>

#include "copy/FileSystem.h"
#include "copy/Leftovers.h"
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
};

}  // namespace

bool CopyFileDurably(const std::wstring& source, const std::wstring& destination) {
  auto landing = FindLanding(destination);
  if (!landing) return false;
  RemoveLeftovers(landing->folder);
  // A backup put back under the destination's name has made it an existing file.
  landing = FindLanding(destination);
  if (!landing) return false;
  // The temporary file lives in the folder that really holds the destination, so that the final
  // rename stays on one volume and cannot turn into a copy.
  TemporaryCopy copy(LongPathForm(source), landing->folder);
  if (!copy.Made() || !FlushToDisk(copy.Path())) return false;
  return landing->exists ? copy.Replace(*landing) : copy.MoveInto(landing->Path());
}

}  // namespace kalvendo
