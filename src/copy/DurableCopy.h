#pragma once

#include <string>

namespace kalvendo {

// Copies `source` to `destination`, replacing an existing destination file, so that a failure
// never costs the file already there. The data goes first to a new file of its own name in the
// folder that really holds the destination (links followed), is flushed to disk, and only then
// takes the destination's place: a new destination by a rename, an existing one by ReplaceFileW,
// which keeps the replaced file's identity. A destination that is a link to a file keeps being a
// link; the file it names gets the data. Paths longer than 260 characters work also where long
// paths are off. Before copying, the files that earlier copies into that folder left behind when
// their process died are cleaned up. A new destination gets the source's last-write time and
// attributes, a replaced one the source's last-write time.
//
// Where a plain copy works, this one works too: when the destination's volume has no room for
// the new data beside the old file, the system's own copy writes straight over the destination,
// and then a failure may cost the old file. Where a plain copy fails, this one fails too: a
// destination that is the source itself (however it is written), and one that another program
// has open for writing, are refused.
//
// Returns true once the copy is on disk under the destination's name. On false no temporary file
// is left behind, and the destination is exactly as it was unless the copy had to be made
// straight over it.
bool CopyFileDurably(const std::wstring& source, const std::wstring& destination);

}  // namespace kalvendo
