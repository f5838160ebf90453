#pragma once

#include <cstddef>

namespace kalvendo {

// How a copy run ended: the copy is on disk and read back whole; one of the three checks refused
// it (nothing was changed); or the copy failed, in general, because what was read back from the
// destination's disk differs from what was read from the source, or because the source changed
// while it was read.
enum class CopyOutcome {
  kCopied,
  kSourceMissing,
  kDestinationExists,
  kFolderMissing,
  kFailed,
  kVerifyFailed,
  kSourceChanged,
  kNoRoom,            // a copy that keeps versions found no room beside the old file, and left it
  kSourceUnreadable,  // the source could not be opened or read to its end: a failure like kFailed
};
inline constexpr std::size_t kCopyOutcomeCount =
    static_cast<std::size_t>(CopyOutcome::kSourceUnreadable) + 1;

}  // namespace kalvendo
