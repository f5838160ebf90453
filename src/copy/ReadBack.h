#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "copy/ContentDigest.h"
#include "win/Handles.h"

namespace kalvendo {

// A file opened for reading back what its disk holds rather than what the system's cache kept of
// the writes: unbuffered (FILE_FLAG_NO_BUFFERING), which on Windows reads from the disk once the
// cache's pages are written out, and read with sector-aligned buffers as that asks. Where the file
// system takes no unbuffered reads, it is opened as any file is. Wine takes the flag and reads
// through the cache all the same: there only a file system that itself reads from its disk on every
// read (FUSE with direct I/O, as the tests' fault layer) shows a disk that stored other bytes.
// Shared with every kind of access, so it can be opened beside the program's own handles.
UniqueHandle OpenForReadBack(const std::wstring& path);

// The digest of the `size` bytes that the open file holds, read from its first byte through
// `file` (opened by OpenForReadBack); nothing when they cannot be read or the file holds another
// number of bytes.
std::optional<Digest> DigestOnDisk(HANDLE file, ULONGLONG size);

}  // namespace kalvendo
