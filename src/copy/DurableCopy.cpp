#include "copy/DurableCopy.h"

#include <windows.h>

#include <atomic>
#include <optional>

#include "copy/CopyNames.h"
#include "copy/DataCopy.h"
#include "copy/FileFacts.h"
#include "copy/Landing.h"
#include "copy/OwnFile.h"
#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

// Names are unique on this computer; the retries only matter for a file that another program
// created under the same name.
constexpr int kNameAttempts = 100;

// The longest name a folder entry may have on the usual file systems: 255 UTF-16 code units on
// NTFS and FAT, 255 bytes of UTF-8 on ext4 (which Wine writes names in).
constexpr std::size_t kLongestName = 255;

// The attributes a file may be given; the system reports more.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool FitsAFolderEntry(const std::wstring& name) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                          nullptr, 0, nullptr, nullptr);
  return name.size() <= kLongestName && bytes > 0 &&
         static_cast<std::size_t>(bytes) <= kLongestName;
}

unsigned NextNumber() {
  static std::atomic<unsigned> counter{0};
  return ++counter;
}

// The source, open for the whole copy: what is read is what was checked.
struct Source {
  UniqueHandle handle;
  BY_HANDLE_FILE_INFORMATION info{};
  ULONGLONG size = 0;
};

std::optional<Source> OpenSource(const std::wstring& path) {
  // Shared as the system's own copy shares it.
  Source source{OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))};
  if (!source.handle) return std::nullopt;
  const auto info = InfoOf(source.handle.get());
  const auto size = SizeOf(source.handle.get());
  if (!info || !size) return std::nullopt;
  source.info = *info;
  source.size = *size;
  return source;
}

// Gives an open file the attributes of a fresh copy of the source; the times stay.
void SetAttributes(HANDLE file, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  attributes &= kSettableAttributes;
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  // The data is whole whether or not the attributes could be set.
  ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic));
}

// Whether `path` is the source itself, however it is written: other letter case, "..", "/", a
// link, another name (hard link) of the file.
bool IsTheSource(const Source& source, const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return false;
  const auto info = InfoOf(file.get());
  return info && SameFile(source.info, *info);
}

std::optional<ULONGLONG> FreeSpace(const std::wstring& folder) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

std::optional<ULONGLONG> SizeOfFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// Whether the folder's volume has room for a copy of the source beside the file it replaces.
// When it cannot tell, it says yes: a temporary copy that fills the disk is caught all the same.
bool RoomForBoth(const Source& source, const Landing& landing) {
  const auto available = FreeSpace(landing.folder);
  return !available || *available >= source.size;
}

// Whether a copy straight over the destination can fit once the old data is gone. When it cannot,
// the old file is left alone: such a copy would only destroy it and fail.
bool RoomForOne(const Source& source, const Landing& landing) {
  const auto old = SizeOfFile(landing.Path());
  const auto available = FreeSpace(landing.folder);
  return !old || !available || *available + *old >= source.size;
}

// An existing destination, held open from the moment it is replaced or written over until that is
// done, so that no other program can open it for writing meanwhile.
struct DestinationHold {
  enum class Access {
    kRefused,    // a plain copy would fail, or another program writes the file
    kReplace,    // it may be renamed: the new file takes its place
    kWriteOver,  // another program reads it and forbids renaming: it is written over in place
  };
  Access access = Access::kRefused;
  UniqueHandle handle;
};

DestinationHold HoldDestination(const std::wstring& path) {
  DestinationHold hold;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // The system's own copy refuses a read-only file (Wine, running as root, does not).
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return hold;
  {
    // Where the system's own copy cannot open the file as it does, neither copy is made.
    const UniqueHandle asThePlainCopy =
        OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    if (!asThePlainCopy) return hold;
  }
  // Sharing no writing, the hold cannot be had while another program writes the file, and keeps
  // any from opening it for writing while it is held. Writing over a file in use may corrupt it.
  hold.handle = OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  if (hold.handle) {
    hold.access = DestinationHold::Access::kReplace;
    return hold;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return hold;
  // A reader that forbids renaming, as C's fopen(..., "r") opens a file, or a file the user may
  // write but not delete: the system's own copy writes over the file in place, and so does this
  // one.
  hold.handle = OwnFileHandle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  if (hold.handle) hold.access = DestinationHold::Access::kWriteOver;
  return hold;
}

// The source written straight over `target` as the system's own copy writes it, checked all the
// same.
bool WriteInto(const Source& source, HANDLE target) {
  return CopyData(source.handle.get(), target, source.size, source.info.ftLastWriteTime) ==
         DataOutcome::kWhole;
}

// A disk with room for one copy only, such as a backup disk overwritten every day, or a folder in
// which the user may write the file but not add one: there a plain copy works, so this one does
// too, at the price of the old file's safety when the disk fails meanwhile. The source is read to
// its end once before anything of the old file is touched.
bool CopyStraightOver(const Source& source, const Landing& landing) {
  if (!RoomForOne(source, landing)) return false;
  const DestinationHold hold = HoldDestination(landing.Path());
  if (hold.access == DestinationHold::Access::kRefused) return false;
  return ReadsWhole(source.handle.get(), source.size) && WriteInto(source, hold.handle.get());
}

// A name that cannot be given to a copy of its own: a link that leads nowhere, written through as
// the system's own copy writes through it (which fails where the link leads nowhere and leaves the
// link as it is), or a stream of a file, written as the system's own copy writes it. The source is
// read to its end once first, so that a source that cannot be read leaves an old stream whole.
bool CopyInPlace(const Source& source, const std::wstring& path) {
  if (!ReadsWhole(source.handle.get(), source.size)) return false;
  const UniqueHandle target = OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
  return target && WriteInto(source, target.get());
}

// The new data in a file of its own name in the destination's folder. It is marked for deletion
// from the moment it is made, so a copy that dies, however it dies, leaves it to the system to
// remove; only the whole, flushed copy is kept, as it takes the destination's place. Deleted here
// as a leftover is deleted (see CloseDeleted), through the handle it was made with.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      number_ = NextNumber();
      std::wstring candidate = folder + TemporaryName(ThisProcess(), number_);
      // Shared for reading only: a virus scanner may look at it, nobody may rename it.
      file_ = OwnFileHandle(::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                          FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file_) {
        path_ = std::move(candidate);
        marked_ = MarkForDeletion(file_.get(), true);
        return;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        noRoom_ = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
                  error == ERROR_ACCESS_DENIED;
        return;
      }
    }
  }
  ~TemporaryFile() { Remove(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Made() const { return file_ != nullptr; }
  // Whether it could not be made for want of room, or of the right to add a file to the folder:
  // the destination itself may still be written, as the system's own copy writes it.
  bool NoRoom() const { return noRoom_; }

  DataOutcome Fill(const Source& source) {
    const DataOutcome outcome =
        CopyData(source.handle.get(), file_.get(), source.size, source.info.ftLastWriteTime);
    if (outcome == DataOutcome::kDiskFull) Remove();
    return outcome;
  }

  // Written over an existing destination that cannot be renamed; the file itself then goes.
  bool WriteOver(HANDLE target, const Source& source) {
    return CopyData(file_.get(), target, source.size, source.info.ftLastWriteTime) ==
           DataOutcome::kWhole;
  }

  enum class Named { kDone, kNameTaken, kFailed };

  // Gives the copy the name of a destination that does not exist, with the source's attributes.
  Named BecomeNew(const Landing& landing, DWORD attributes) {
    if (!Keep()) return Named::kFailed;
    const std::wstring destination = landing.Path();
    // A hard link fails when the name is taken by anything at all, a link that leads nowhere
    // included; a rename that is told not to replace replaces such a link under Wine.
    if (::CreateHardLinkW(destination.c_str(), path_.c_str(), nullptr)) {
      // The own name goes as the handle closes; should that fail, it is one more name of the file
      // and nothing is lost.
      MarkForDeletion(file_.get(), true);
      SetAttributes(file_.get(), attributes);
      file_.reset();
      return Named::kDone;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
      Discard();
      return Named::kNameTaken;
    }
    // Where the file system has no hard links (FAT, some network shares) there are no links.
    if (!RenameOpenFile(file_.get(), destination, false)) {
      Discard();
      return Named::kFailed;
    }
    SetAttributes(file_.get(), attributes);
    file_.reset();
    return Named::kDone;
  }

  // Puts the copy in the place of the held destination. ReplaceFileW keeps what makes the file
  // itself (creation time, permissions, short name, object id, encryption and compression, named
  // streams), so a server that opens the file under its own account still can. It renames the old
  // file to a backup first; a crash in between leaves the old data under that name beside this
  // temporary file, which tells the next run's cleanup to put it back.
  bool Replace(const Landing& landing, DestinationHold hold) {
    const auto old = InfoOf(hold.handle.get());
    if (!old || !Keep()) return false;
    const std::wstring destination = landing.Path();
    const std::wstring backupName = BackupName(ThisProcess(), number_, landing.name);
    if (!FitsAFolderEntry(backupName)) {
      // No backup name could say where it belongs. One rename replaces the file as safely, at the
      // price of its identity; Windows renames over a file only while nobody holds it.
      hold.handle.reset();
      if (RenameOpenFile(file_.get(), destination, true)) {
        file_.reset();
        return true;
      }
      Discard();
      return false;
    }
    const auto mine = InfoOf(file_.get());
    if (!mine) {
      Discard();
      return false;
    }
    // ReplaceFileW opens the replacement for itself alone.
    file_.reset();
    const std::wstring backup = landing.folder + backupName;
    const bool replaced =
        ::ReplaceFileW(destination.c_str(), path_.c_str(), backup.c_str(), 0, nullptr, nullptr);
    hold.handle.reset();
    if (replaced) {
      // The old file under the backup name is only deleted, never put back.
      if (auto oldFile = OwnFile::Open(backup);
          oldFile && SameFileInFolder(oldFile->Info(), *old)) {
        oldFile->Delete();
      }
      // The call's word is not taken for it: the destination must hold the whole copy.
      return SizeOfFile(destination) == mine->nFileSizeLow + (ULONGLONG{mine->nFileSizeHigh} << 32);
    }
    // Whatever ReplaceFileW left, the old data goes back under the destination's name, and only
    // then does the temporary file go. When the old file cannot be put back, the two stay together
    // for the next run's cleanup.
    auto oldFile = OwnFile::Open(backup);
    const bool oldInPlace = !oldFile || !SameFileInFolder(oldFile->Info(), *old) ||
                            oldFile->MoveToFreeName(destination);
    if (auto newFile = OwnFile::Open(path_);
        oldInPlace && newFile && SameFileInFolder(newFile->Info(), *mine)) {
      newFile->Delete();
    }
    return false;
  }

 private:
  // Clears the deletion mark: the copy is whole and is to stay.
  bool Keep() {
    if (marked_ && !MarkForDeletion(file_.get(), false)) return false;
    marked_ = false;
    return true;
  }

  void Discard() { marked_ = MarkForDeletion(file_.get(), true); }

  void Remove() {
    if (!file_) return;
    if (marked_) {
      CloseDeleted(std::move(file_));
    } else {
      // A file system without deletion marks: the name, still ours, is deleted once closed.
      file_.reset();
      ::DeleteFileW(path_.c_str());
    }
  }

  UniqueHandle file_;
  std::wstring path_;
  unsigned number_ = 0;
  bool marked_ = false;
  bool noRoom_ = false;
};

bool CopyToNewFile(const Source& source, const Landing& landing) {
  TemporaryFile temporary(landing.folder);
  if (!temporary.Made() || temporary.Fill(source) != DataOutcome::kWhole) return false;
  switch (temporary.BecomeNew(landing, source.info.dwFileAttributes)) {
    case TemporaryFile::Named::kDone:
      return true;
    case TemporaryFile::Named::kFailed:
      return false;
    case TemporaryFile::Named::kNameTaken:
      break;
  }
  // A file that came under the name during the copy is nobody's to overwrite unasked; a name that
  // the system does not show is a link that leads nowhere.
  const std::wstring path = landing.Path();
  return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && CopyInPlace(source, path);
}

enum class Outcome { kCopied, kFailed, kNoRoom };

Outcome CopyBeside(const Source& source, const Landing& landing) {
  TemporaryFile temporary(landing.folder);
  if (!temporary.Made()) return temporary.NoRoom() ? Outcome::kNoRoom : Outcome::kFailed;
  switch (temporary.Fill(source)) {
    case DataOutcome::kWhole:
      break;
    case DataOutcome::kDiskFull:
      return Outcome::kNoRoom;
    default:
      return Outcome::kFailed;
  }
  // Asked again right before the replace: another program may have opened the file meanwhile.
  DestinationHold hold = HoldDestination(landing.Path());
  switch (hold.access) {
    case DestinationHold::Access::kReplace:
      return temporary.Replace(landing, std::move(hold)) ? Outcome::kCopied : Outcome::kFailed;
    case DestinationHold::Access::kWriteOver:
      return temporary.WriteOver(hold.handle.get(), source) ? Outcome::kCopied : Outcome::kFailed;
    case DestinationHold::Access::kRefused:
      break;
  }
  return Outcome::kFailed;
}

bool CopyOverFile(const Source& source, const Landing& landing) {
  if (IsTheSource(source, landing.Path())) return false;
  // Told before the long copy, and asked again before the replace.
  if (HoldDestination(landing.Path()).access == DestinationHold::Access::kRefused) return false;
  if (RoomForBoth(source, landing)) {
    const Outcome outcome = CopyBeside(source, landing);
    if (outcome != Outcome::kNoRoom) return outcome == Outcome::kCopied;
  }
  return CopyStraightOver(source, landing);
}

}  // namespace

bool CopyFileDurably(const std::wstring& source, const std::wstring& destination) {
  const auto from = OpenSource(LongPathForm(source));
  if (!from) return false;
  const auto landing = FindLanding(destination);
  if (!landing) return false;
  switch (landing->kind) {
    case Landing::Kind::kNew:
      return CopyToNewFile(*from, *landing);
    case Landing::Kind::kExisting:
      return CopyOverFile(*from, *landing);
    case Landing::Kind::kUnreached:
    case Landing::Kind::kStream:
      return CopyInPlace(*from, landing->Path());
  }
  return false;
}

}  // namespace kalvendo
