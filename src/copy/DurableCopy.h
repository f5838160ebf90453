#pragma once

#include <string>

namespace kalvendo {

// Copies `source` to `destination`, replacing an existing destination file, so that a failure
// never costs the file already there and success is never reported for a copy that is not whole.
//
// The data is read and written by the program itself, every call's result checked: the copy is
// whole only when the source gave exactly the size it had when it was opened. It goes first to a
// temporary file of its own name in the folder that really holds the destination (links
// followed), marked for deletion until it is whole and flushed to disk, so that a copy that dies
// leaves nothing behind. Only then does it take the destination's place: a new destination by a
// new name that replaces nothing, not even a link that leads nowhere; an existing one by
// ReplaceFileW, which keeps the replaced file's identity, while the destination is held so that no
// other program can open it for writing. A destination that is a link to a file keeps being a
// link; the file it names gets the data. Paths longer than 260 characters work also where long
// paths are off. A new destination gets the source's last-write time and attributes, a replaced
// one the source's last-write time.
//
// Where a plain copy works, this one works too: when the destination's volume has no room for
// the new data beside the old file, the user may not add a file to its folder, or another program
// reads the destination and forbids renaming it, the data is written straight over the destination,
// and then a disk that fails meanwhile may cost the old file (the source is read to its end once
// before, so a source that cannot be read never does). Where a plain copy fails, this one fails
// too: a read-only destination, one that another program holds so that a plain copy cannot open it,
// a link that leads nowhere. Besides, a destination that is the source itself (however it is
// written), and one that another program has open for writing, are refused.
//
// Returns true once the whole copy is on disk under the destination's name. On false no
// temporary file is left behind, and the destination is exactly as it was unless the copy had to
// be made straight over it.
bool CopyFileDurably(const std::wstring& source, const std::wstring& destination);

}  // namespace kalvendo
