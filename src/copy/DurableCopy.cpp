#include "copy/DurableCopy.h"

#include <windows.h>

#include <optional>

#include "copy/ContentDigest.h"
#include "copy/DataCopy.h"
#include "copy/DestinationHold.h"
#include "copy/FileFacts.h"
#include "copy/NamedStreams.h"
#include "copy/ReadBack.h"
#include "copy/SourceFile.h"
#include "copy/TemporaryFile.h"
#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

std::optional<ULONGLONG> FreeSpace(const std::wstring& folder) {
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

// Whether the folder's volume has room for a copy of the source beside the file it replaces.
// When it cannot tell, it says yes: a temporary copy that fills the disk is caught all the same.
bool RoomForBoth(const SourceFile& source, const Landing& landing) {
  const auto available = FreeSpace(landing.folder);
  return !available || *available >= source.size;
}

// Whether a copy straight over the held destination can fit in the room the old file takes on the
// disk (less than its size where it is sparse or compressed) and the free room. When it cannot,
// the old file is left alone: such a copy would only destroy it and fail.
bool RoomForOne(const SourceFile& source, const Landing& landing, HANDLE old) {
  const auto taken = AllocatedSizeOf(old);
  const auto available = FreeSpace(landing.folder);
  return !taken || !available || *available + *taken >= source.size;
}

// Keeps every other program from opening the source for writing until the handle closes, where
// none has it open for writing now: the second read of a copy written straight over the old file
// then reads what the first read did. Nothing where a writer has it open already; a plain copy
// takes that risk too.
UniqueHandle KeepWritersOut(const SourceFile& source) {
  return OwnFileHandle(::ReOpenFile(source.handle.get(), GENERIC_READ, FILE_SHARE_READ, 0));
}

CopyOutcome FromData(DataOutcome outcome) {
  switch (outcome) {
    case DataOutcome::kWhole:
      return CopyOutcome::kCopied;
    case DataOutcome::kChanged:
      return CopyOutcome::kSourceChanged;
    case DataOutcome::kReadFailed:
      return CopyOutcome::kSourceUnreadable;
    case DataOutcome::kDiskFull:
    case DataOutcome::kWriteFailed:
      break;
  }
  return CopyOutcome::kFailed;
}

CopyOutcome FromNaming(TemporaryFile::Named named) {
  switch (named) {
    case TemporaryFile::Named::kDone:
      return CopyOutcome::kCopied;
    case TemporaryFile::Named::kNotWhole:
      return CopyOutcome::kVerifyFailed;
    case TemporaryFile::Named::kNameTaken:
    case TemporaryFile::Named::kFailed:
      break;
  }
  return CopyOutcome::kFailed;
}

// Whether the bytes at `path`, read back from its disk, are those read from the source.
CopyOutcome ReadBackAt(const std::wstring& path, const SourceFile& source, const Digest& read) {
  const UniqueHandle file = OpenForReadBack(path);
  return file && DigestOnDisk(file.get(), source.size) == read ? CopyOutcome::kCopied
                                                               : CopyOutcome::kVerifyFailed;
}

// A copy written at `path` gets the source's named streams there, as a plain copy gives them; one
// whose streams could not be written is no success.
CopyOutcome StreamsWritten(CopyOutcome written, const NamedStreams& streams,
                           const SourceFile& source, const std::wstring& path) {
  if (written != CopyOutcome::kCopied) return written;
  return CopyNamedStreams(streams, source.path, path) ? CopyOutcome::kCopied : CopyOutcome::kFailed;
}

// The source read to its end once, before a copy that writes over the only other copy of the data:
// its digest, or nothing when it cannot be read whole.
std::optional<Digest> ReadFirst(const SourceFile& source) {
  ContentDigest read;
  if (!ReadsWhole(source.handle.get(), source.size, read)) return std::nullopt;
  return read.Result();
}

// The source, read whole once already (`first`), written straight into `target` as the system's
// own copy writes it, then read back from `path`. What was in `target` is gone from the first
// write on: a source that changes or cannot be read meanwhile leaves it as a plain copy would.
CopyOutcome WriteInPlace(const SourceFile& source, const Digest& first, HANDLE target,
                         const std::wstring& path) {
  ContentDigest read;
  const CopyOutcome written = FromData(
      CopyData(source.handle.get(), target, source.size, source.info.ftLastWriteTime, read));
  if (written != CopyOutcome::kCopied) return written;
  if (read.Result() != first || !source.Unchanged()) return CopyOutcome::kSourceChanged;
  return ReadBackAt(path, source, read.Result());
}

// A disk with room for one copy only, such as a backup disk overwritten every day, or a folder in
// which the user may write the file but not add one: there a plain copy works, so this one does
// too, at the price of the old file's safety when the disk fails meanwhile. The source is read to
// its end once before anything of the old file is touched.
CopyOutcome CopyStraightOver(const SourceFile& source, const Landing& landing,
                             const NamedStreams& streams) {
  const DestinationHold hold = HoldDestination(landing.Path());
  if (hold.access == DestinationHold::Access::kRefused || source.IsFile(hold.handle.get())) {
    return CopyOutcome::kFailed;
  }
  if (!RoomForOne(source, landing, hold.handle.get())) return CopyOutcome::kFailed;
  const auto first = ReadFirst(source);
  if (!first) return CopyOutcome::kSourceUnreadable;
  const UniqueHandle writersOut = KeepWritersOut(source);
  if (!source.Unchanged()) return CopyOutcome::kSourceChanged;
  const CopyOutcome written = WriteInPlace(source, *first, hold.handle.get(), landing.Path());
  return StreamsWritten(written, streams, source, landing.Path());
}

// A name that cannot be given to a copy of its own, a link that leads nowhere, is written through
// as the system's own copy writes through it: that fails where the link leads nowhere (a disk that
// is not there) and leaves the link as it is, and makes the file it names where its folder is
// there. A file with data that came there meanwhile is nobody's to overwrite unasked (what the
// system says of the open does not tell: opened through a link it names the link as existing).
CopyOutcome CopyThroughLink(const SourceFile& source, const std::wstring& path,
                            const NamedStreams& streams) {
  const UniqueHandle target = OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
  if (!target || SizeOf(target.get()) != 0 || source.IsFile(target.get())) {
    return CopyOutcome::kFailed;
  }
  ContentDigest read;
  const CopyOutcome written = FromData(
      CopyData(source.handle.get(), target.get(), source.size, source.info.ftLastWriteTime, read));
  if (written != CopyOutcome::kCopied) return written;
  if (!source.Unchanged()) return CopyOutcome::kSourceChanged;
  return StreamsWritten(ReadBackAt(path, source, read.Result()), streams, source, path);
}

// Fills the temporary file and proves it: the source unchanged, the file read back as it was read.
CopyOutcome FillAndProve(TemporaryFile& temporary, const SourceFile& source, ContentDigest& read) {
  const CopyOutcome filled = FromData(temporary.Fill(source, read));
  if (filled != CopyOutcome::kCopied) return filled;
  if (!source.Unchanged()) return CopyOutcome::kSourceChanged;
  return temporary.ReadsBackAs(read.Result(), source.size) ? CopyOutcome::kCopied
                                                           : CopyOutcome::kVerifyFailed;
}

CopyOutcome CopyToNewFile(const SourceFile& source, const Landing& landing,
                          const NamedStreams& streams) {
  TemporaryFile temporary(landing.folder);
  if (!temporary.Made()) return CopyOutcome::kFailed;
  ContentDigest read;
  if (const CopyOutcome proven = FillAndProve(temporary, source, read);
      proven != CopyOutcome::kCopied) {
    return proven;
  }
  // The streams go with the copy before it takes the name, as a plain copy carries them.
  if (!CopyNamedStreams(streams, source.path, temporary.Path())) return CopyOutcome::kFailed;
  const TemporaryFile::Named named = temporary.BecomeNew(landing, source.info.dwFileAttributes);
  if (named != TemporaryFile::Named::kNameTaken) return FromNaming(named);
  // A file that came under the name during the copy is nobody's to overwrite unasked; a name that
  // the system does not show is a link that leads nowhere.
  const std::wstring path = landing.Path();
  if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return CopyOutcome::kFailed;
  return CopyThroughLink(source, path, streams);
}

// Why a copy could not be made beside the existing destination.
enum class NotBeside { kNoRoom, kNoNewFile };

// The copy beside the existing destination, then in its place, the old file kept as a version
// where `versions` says so; nothing (and why) when the folder has no room for it, or takes no new
// file, where the copy goes straight over the old file instead.
std::optional<CopyOutcome> CopyBeside(const SourceFile& source, const Landing& landing,
                                      VersionList* versions, const NamedStreams& streams,
                                      NotBeside& why) {
  TemporaryFile temporary(landing.folder);
  if (!temporary.Made()) {
    why = NotBeside::kNoNewFile;
    if (temporary.FolderTakesNoFile()) return std::nullopt;
    return CopyOutcome::kFailed;
  }
  ContentDigest read;
  const CopyOutcome proven = FillAndProve(temporary, source, read);
  if (!temporary.Made()) {  // the disk filled up
    why = NotBeside::kNoRoom;
    return std::nullopt;
  }
  if (proven != CopyOutcome::kCopied) return proven;
  if (!CopyNamedStreams(streams, source.path, temporary.Path())) return CopyOutcome::kFailed;
  // Asked again right before the replace: another program may have opened the file meanwhile.
  DestinationHold hold = HoldDestination(landing.Path());
  if (source.IsFile(hold.handle.get())) return CopyOutcome::kFailed;
  switch (hold.access) {
    case DestinationHold::Access::kReplace:
      return FromNaming(temporary.Replace(landing, std::move(hold), read.Result(), versions));
    case DestinationHold::Access::kWriteOver: {
      // Written over, the old file cannot be kept.
      if (versions) return CopyOutcome::kFailed;
      ContentDigest again;
      if (!temporary.WriteOver(hold.handle.get(), source.size, source.info.ftLastWriteTime,
                               again)) {
        return CopyOutcome::kFailed;
      }
      if (again.Result() != read.Result()) return CopyOutcome::kVerifyFailed;
      return StreamsWritten(ReadBackAt(landing.Path(), source, read.Result()), streams, source,
                            landing.Path());
    }
    case DestinationHold::Access::kRefused:
      break;
  }
  return CopyOutcome::kFailed;
}

CopyOutcome CopyOverFile(const SourceFile& source, const Landing& landing, VersionList* versions,
                         const NamedStreams& streams) {
  // Told before the long copy, and asked again before the replace.
  if (HoldDestination(landing.Path()).access == DestinationHold::Access::kRefused ||
      (versions && !versions->Nameable())) {
    return CopyOutcome::kFailed;
  }
  NotBeside why = NotBeside::kNoRoom;
  if (RoomForBoth(source, landing)) {
    if (const auto outcome = CopyBeside(source, landing, versions, streams, why)) return *outcome;
  }
  // Straight over the old file, as a plain copy writes: a copy that keeps versions never deletes
  // one, nor writes over the old file, to make room.
  if (versions) return why == NotBeside::kNoRoom ? CopyOutcome::kNoRoom : CopyOutcome::kFailed;
  return CopyStraightOver(source, landing, streams);
}

CopyOutcome CopyByKind(const SourceFile& source, const Landing& landing, VersionList* versions,
                       const NamedStreams& streams) {
  switch (KindOf(landing)) {
    case LandingKind::kNew:
      return CopyToNewFile(source, landing, streams);
    case LandingKind::kExisting:
      return CopyOverFile(source, landing, versions, streams);
    case LandingKind::kUnreached:
      return CopyThroughLink(source, landing.Path(), streams);
    case LandingKind::kNone:
      break;
  }
  return CopyOutcome::kFailed;
}

}  // namespace

CopyOutcome CopyFileDurably(const std::wstring& source, const Landing& landing, int keepVersions,
                            const NamedStreams& streams) {
  const auto from = OpenSource(LongPathForm(source));
  // Whatever way the copy would go, the source itself is never its destination, however the
  // destination names it: another letter case, "..", a link, another name (hard link) of the file.
  if (!from) return CopyOutcome::kSourceUnreadable;
  if (from->IsAt(landing.Path())) return CopyOutcome::kFailed;
  if (keepVersions <= 0) return CopyByKind(*from, landing, nullptr, streams);
  VersionList versions(landing.folder, landing.name);
  const CopyOutcome outcome = CopyByKind(*from, landing, &versions, streams);
  // The oldest versions beyond the count go only after a copy that is whole.
  if (outcome == CopyOutcome::kCopied) versions.Prune(keepVersions);
  return outcome;
}

}  // namespace kalvendo
