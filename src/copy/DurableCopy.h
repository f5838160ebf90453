#pragma once

#include <string>

#include "copy/CopyOutcome.h"
#include "copy/Landing.h"
#include "copy/NamedStreams.h"
#include "copy/Versions.h"

namespace kalvendo {

// Copies `source` to where a copy to the destination lands, replacing an existing destination
// file, so that a failure never costs the file already there and success is never reported for a
// copy that is not whole.
//
// The data is read and written by the program itself, every call's result checked, and digested
// as it is read (ContentDigest). It goes first to a temporary file of its own name in the folder
// that really holds the destination (links followed), marked for deletion until it is whole,
// flushed, and read back from its disk as the bytes the source gave, so that a copy that dies
// leaves nothing behind. The copy counts only when the source did not change meanwhile: its size,
// last-write time and change-journal number are the same after the last read as before the first.
// Only then does it take the destination's place: a new destination by a new name that replaces
// nothing, not even a link that leads nowhere; an existing one by ReplaceFileW, which keeps the
// replaced file's identity, while the destination is held so that no other program can open it
// for writing. Either way the name must then hold the whole copy. A destination that is a link to
// a file keeps being a link; the file it names gets the data. Paths longer than 260 characters
// work also where long paths are off. A new destination gets the source's last-write time and
// attributes, a replaced one the source's last-write time.
//
// Where a plain copy works, this one works too: when the destination's volume has no room for
// the new data beside the old file, the user may not add a file to its folder, or another program
// reads the destination and forbids renaming it, the data is written straight over the destination
// and read back from there. The source is read to its end once before the old file is touched, so
// a source that cannot be read, or changes, before then costs nothing, and from then on nobody may
// open it for writing where the system lets the copy keep writers out; what still tears the old
// file then (a writer that had the source open already, a disk that fails) tears a plain copy too.
// Where even one copy cannot fit in the room the old file takes and the free room, nothing is
// tried. Where a plain copy fails, this one fails too: a read-only destination, one that another
// program holds so that a plain copy cannot open it, a link that leads nowhere. Besides, a
// destination that is the source itself (however it is written, asked of the file system on every
// way the copy may go), and one that another program has open for writing, are refused.
//
// kCopied once the whole copy is on disk under the destination's name and read back as the source
// gave it; kVerifyFailed when the bytes read back differ, kSourceChanged when the source changed
// while it was read, kFailed for anything else. On any of those no temporary file is left behind,
// and the destination is exactly as it was unless the copy had to be made straight over it.
//
// With `keepVersions` above 0, a replaced destination is not deleted: it stays beside the copy as a
// version (VersionList), and after a copy that is whole the oldest versions beyond that many go.
// Such a copy never makes room by writing over the old file: where no copy fits beside it, kNoRoom.
//
// The source's named streams (NamedStreams) go with the copy, as with a plain copy; a replaced file
// keeps those of its own that the source lacks (ReplaceFileW carries them over).
CopyOutcome CopyFileDurably(const std::wstring& source, const Landing& landing,
                            int keepVersions = 0, const NamedStreams& streams = SystemStreams());

}  // namespace kalvendo
