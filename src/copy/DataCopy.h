#pragma once

#include <windows.h>

#include "copy/ContentDigest.h"

namespace kalvendo {

enum class DataOutcome {
  kWhole,        // every byte of the source is in the target, flushed to its disk
  kReadFailed,   // the source could not be read to its end
  kChanged,      // the source is not the size it was when the copy began
  kDiskFull,     // the target's disk is full
  kWriteFailed,  // the target could not be written or flushed
};

// Copies `size` bytes, the whole of the open `source`, into the open `target` from their first
// bytes on, cutting the target to that size, gives the target `lastWrite` as its last-write time
// and flushes it to disk. Every byte read goes into `read` on the way. Every call's result is
// checked, and so is the outcome: the copy is whole only when the source gave exactly `size` bytes
// and then its end, still has that size, and the target holds that many. A failed read is never
// taken for the end of the file.
DataOutcome CopyData(HANDLE source, HANDLE target, ULONGLONG size, const FILETIME& lastWrite,
                     ContentDigest& read);

// Whether the open `source` can be read from its first byte to its end, `size` bytes, each of them
// going into `read`: checked before a copy that writes straight over the only other copy of the
// data.
bool ReadsWhole(HANDLE source, ULONGLONG size, ContentDigest& read);

}  // namespace kalvendo
