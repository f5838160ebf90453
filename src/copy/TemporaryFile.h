#pragma once

#include <windows.h>

#include <string>

#include "copy/ContentDigest.h"
#include "copy/DataCopy.h"
#include "copy/DestinationHold.h"
#include "copy/Landing.h"
#include "copy/SourceFile.h"
#include "copy/Versions.h"
#include "win/Handles.h"

namespace kalvendo {

// The new data of a copy, in a file of its own name in the destination's folder. It is marked for
// deletion from the moment it is made, so a copy that dies, however it dies, leaves it to the
// system to remove; only the whole copy, flushed and read back from its disk, is kept, as it takes
// the destination's place. It is deleted as a leftover is deleted (see CloseDeleted), through the
// handle it was made with.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& folder);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Made() const { return file_ != nullptr; }
  // Its full path, while it is made.
  const std::wstring& Path() const { return path_; }
  // Whether it could not be made because the folder takes no new file: its volume is full, or the
  // user may not add a file to it. The destination itself may still be written, as the system's
  // own copy writes it.
  bool FolderTakesNoFile() const { return folderTakesNoFile_; }

  // Copies the whole source into the file and flushes it; every byte read goes into `read`. A
  // disk that fills up takes the file away at once.
  DataOutcome Fill(const SourceFile& source, ContentDigest& read);

  // Whether the file's `size` bytes, read back from its disk, come to `expected`.
  bool ReadsBackAs(const Digest& expected, ULONGLONG size);

  // Writes the file's `size` bytes over an existing destination that cannot be renamed; the bytes
  // read from the file go into `read`. The file itself then goes.
  bool WriteOver(HANDLE target, ULONGLONG size, const FILETIME& lastWrite, ContentDigest& read);

  enum class Named {
    kDone,       // the destination's name holds the whole copy
    kNameTaken,  // something has the name: the copy is gone
    kFailed,     // the copy is gone, the name as it was
    kNotWhole,   // the name was given, but does not hold the whole copy
  };

  // Gives the copy the name of a destination that does not exist, with `attributes`.
  Named BecomeNew(const Landing& landing, DWORD attributes);

  // Puts the copy, whose bytes come to `digest`, in the place of the held destination; kDone once
  // the destination's name holds the whole copy and the old file is gone, or, with `versions`,
  // stays as a version. Where the name then holds less, the old file is put back in its place
  // (kNotWhole).
  Named Replace(const Landing& landing, DestinationHold hold, const Digest& digest,
                VersionList* versions);

 private:
  // Clears the deletion mark: the copy is whole and is to stay.
  bool Keep();
  // Marks it again: the copy is not to stay.
  void Discard();
  void Remove();

  UniqueHandle file_;
  UniqueHandle readBack_;  // opened before the deletion mark, which lets no new handle open it
  std::wstring path_;
  unsigned number_ = 0;
  bool marked_ = false;
  bool folderTakesNoFile_ = false;
};

}  // namespace kalvendo
