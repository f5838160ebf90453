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
};
inline constexpr std::size_t kCopyOutcomeCount =
    static_cast<std::size_t>(CopyOutcome::kSourceChanged) + 1;

}  // namespace kalvendo
