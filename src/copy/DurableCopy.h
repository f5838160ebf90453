#pragma once

#include <string>

namespace kalvendo {

// Copies `source` to `destination`, replacing an existing destination file, so that a failure
// never costs the file already there. The data goes first to a new file of its own name in the
// destination's folder, is flushed to disk, and only then takes the destination's place in one
// rename. The copy keeps the source's last-write time and attributes.
//
// Returns true once the copy is on disk under the destination's name. On false the destination
// is exactly as it was and no temporary file is left behind.
bool CopyFileDurably(const std::wstring& source, const std::wstring& destination);

}  // namespace kalvendo
