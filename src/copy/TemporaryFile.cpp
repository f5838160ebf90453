#include "copy/TemporaryFile.h"

#include <atomic>
#include <optional>

#include "copy/CopyNames.h"
#include "copy/FileFacts.h"
#include "copy/OwnFile.h"
#include "copy/ReadBack.h"
#include "copy/ThisProcess.h"
#include "win/SystemText.h"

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
  return !name.empty() && name.size() <= kLongestName && Utf8Of(name).size() <= kLongestName;
}

unsigned NextNumber() {
  static std::atomic<unsigned> counter{0};
  return ++counter;
}

// Gives an open file the attributes of a fresh copy of the source; the times stay.
void SetAttributes(HANDLE file, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  attributes &= kSettableAttributes;
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  // The data is whole whether or not the attributes could be set.
  ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic));
}

std::optional<BY_HANDLE_FILE_INFORMATION> FileAt(const std::wstring& path) {
  const UniqueHandle file = OwnFileHandle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  return InfoOf(file.get());
}

// Whether the name holds the copy, all of it: a call's word that it gave the name is not taken for
// that.
bool HoldsTheCopy(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& copy) {
  const auto held = FileAt(path);
  return held && SameFileInFolder(*held, copy);
}

// The same after ReplaceFileW, which gives the copy the replaced file's name and what makes the
// file itself: where that is its file index too, its bytes read back from the disk must be the
// copy's.
bool HoldsTheReplacement(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& copy,
                         const Digest& digest) {
  const auto held = FileAt(path);
  if (!held || !SameFileInFolder(*held, copy)) {
    if (!held || held->nFileSizeHigh != copy.nFileSizeHigh ||
        held->nFileSizeLow != copy.nFileSizeLow) {
      return false;
    }
    const UniqueHandle file = OpenForReadBack(path);
    const ULONGLONG size = (ULONGLONG{copy.nFileSizeHigh} << 32) | copy.nFileSizeLow;
    return file && DigestOnDisk(file.get(), size) == digest;
  }
  return true;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::wstring& folder) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    number_ = NextNumber();
    std::wstring candidate = folder + TemporaryName(ThisProcess(), number_);
    // Shared for reading only: a virus scanner may look at it, nobody may rename it.
    file_ = OwnFileHandle(::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                        FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (file_) {
      path_ = std::move(candidate);
      readBack_ = OpenForReadBack(path_);
      marked_ = MarkForDeletion(file_.get(), true);
      if (!readBack_) Remove();
      return;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      folderTakesNoFile_ = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
                           error == ERROR_ACCESS_DENIED;
      return;
    }
  }
}

TemporaryFile::~TemporaryFile() { Remove(); }

DataOutcome TemporaryFile::Fill(const SourceFile& source, ContentDigest& read) {
  const DataOutcome outcome =
      CopyData(source.handle.get(), file_.get(), source.size, source.info.ftLastWriteTime, read);
  if (outcome == DataOutcome::kDiskFull) Remove();
  return outcome;
}

bool TemporaryFile::ReadsBackAs(const Digest& expected, ULONGLONG size) {
  return DigestOnDisk(readBack_.get(), size) == expected;
}

bool TemporaryFile::WriteOver(HANDLE target, ULONGLONG size, const FILETIME& lastWrite,
                              ContentDigest& read) {
  return CopyData(file_.get(), target, size, lastWrite, read) == DataOutcome::kWhole;
}

TemporaryFile::Named TemporaryFile::BecomeNew(const Landing& landing, DWORD attributes) {
  const auto mine = InfoOf(file_.get());
  if (!mine || !Keep()) return Named::kFailed;
  const std::wstring destination = landing.Path();
  // A hard link fails when the name is taken by anything at all, a link that leads nowhere
  // included; a rename that is told not to replace replaces such a link under Wine.
  if (::CreateHardLinkW(destination.c_str(), path_.c_str(), nullptr)) {
    // The own name goes as the handle closes; should that fail, it is one more name of the file,
    // which the next run's cleanup takes away.
    MarkForDeletion(file_.get(), true);
    SetAttributes(file_.get(), attributes);
    readBack_.reset();
    file_.reset();
    return HoldsTheCopy(destination, *mine) ? Named::kDone : Named::kNotWhole;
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
  readBack_.reset();
  file_.reset();
  return HoldsTheCopy(destination, *mine) ? Named::kDone : Named::kNotWhole;
}

// ReplaceFileW keeps what makes the file itself (creation time, permissions, short name, object id,
// encryption and compression, named streams), so a server that opens the file under its own
// account still can. It renames the old file to a backup first; a crash in between leaves the old
// data under that name beside this temporary file, which tells the next run's cleanup to put it
// back.
TemporaryFile::Named TemporaryFile::Replace(const Landing& landing, DestinationHold hold,
                                            const Digest& digest, VersionList* versions) {
  const auto old = InfoOf(hold.handle.get());
  const auto mine = InfoOf(file_.get());
  if (!old || !mine || !Keep()) return Named::kFailed;
  readBack_.reset();
  const std::wstring destination = landing.Path();
  const std::wstring backupName = BackupName(ThisProcess(), number_, landing.name);
  if (!FitsAFolderEntry(backupName)) {
    // No backup name could say where it belongs. One rename replaces the file as safely, at the
    // price of its identity; Windows renames over a file only while nobody holds it. The old file
    // goes with it, so a copy that keeps versions does not take this way.
    if (versions) {
      Discard();
      return Named::kFailed;
    }
    hold.handle.reset();
    if (!RenameOpenFile(file_.get(), destination, true)) {
      Discard();
      return Named::kFailed;
    }
    file_.reset();
    return HoldsTheCopy(destination, *mine) ? Named::kDone : Named::kNotWhole;
  }
  // ReplaceFileW opens the replacement for itself alone.
  file_.reset();
  const std::wstring backup = landing.folder + backupName;
  const bool replaced =
      ::ReplaceFileW(destination.c_str(), path_.c_str(), backup.c_str(), 0, nullptr, nullptr);
  hold.handle.reset();
  auto oldFile = OwnFile::Open(backup);
  if (oldFile && !SameFileInFolder(oldFile->Info(), *old)) oldFile.reset();
  if (replaced) {
    if (HoldsTheReplacement(destination, *mine, digest)) {
      // The old file under the backup name is only deleted, or kept as a version, once the copy
      // is in its place. A version that cannot be named stays under the backup name.
      if (oldFile && versions) {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        versions->Keep(*oldFile, now);
      } else if (oldFile) {
        oldFile->Delete();
      }
      return Named::kDone;
    }
    // The name holds less than the copy: the old file goes back, over what the copy left there.
    if (const auto left = FileAt(destination); oldFile && left && SameFileIndex(*left, *mine)) {
      oldFile->MoveOver(destination);
    }
    return Named::kNotWhole;
  }
  // Whatever ReplaceFileW left, the old data goes back under the destination's name, and only
  // then does the temporary file go. When the old file cannot be put back, the two stay together
  // for the next run's cleanup.
  const bool oldInPlace = !oldFile || oldFile->MoveToFreeName(destination);
  if (auto newFile = OwnFile::Open(path_);
      oldInPlace && newFile && SameFileInFolder(newFile->Info(), *mine)) {
    newFile->Delete();
  }
  return Named::kFailed;
}

bool TemporaryFile::Keep() {
  if (marked_ && !MarkForDeletion(file_.get(), false)) return false;
  marked_ = false;
  return true;
}

void TemporaryFile::Discard() { marked_ = MarkForDeletion(file_.get(), true); }

void TemporaryFile::Remove() {
  readBack_.reset();
  if (!file_) return;
  if (marked_) {
    CloseDeleted(std::move(file_));
  } else {
    // A file system without deletion marks: the name, still ours, is deleted once closed.
    file_.reset();
    ::DeleteFileW(path_.c_str());
  }
}

}  // namespace kalvendo
