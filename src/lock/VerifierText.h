#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvendo {

// The stored verifier of a password as one line of text, and back:
// $pbkdf2-sha256$i=<iterations>$<salt>$<digest>, the salt and the digest in standard base64
// without padding. Reading asks nothing of the system, so a line that any program of the user's
// may have written is taken apart here alone.
struct VerifierParts {
  std::uint64_t iterations = 0;
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> digest;
};

// The iteration counts a stored verifier may ask for; any other makes it no verifier of ours.
// This program has only ever written 600,000, so a smaller count is a hand edit that weakens the
// password. The upper bound leaves room for a later version to raise the count more than
// threefold, while the window, which takes no input during the check, freezes for about 2 s at
// most (under Wine on a small machine; under a second natively), where a hand-edited 10,000,000
// froze it for 12 to 15 s on every unlock.
inline constexpr std::uint64_t kVerifierIterations = 600'000;
inline constexpr std::uint64_t kMostVerifierIterations = 2'000'000;

// The line for the parts.
std::wstring VerifierText(const VerifierParts& parts);

// The parts of a line exactly as VerifierText writes it, with a non-empty salt, a digest of 32
// bytes and an iteration count within the bounds above; nothing for any other line.
std::optional<VerifierParts> ReadVerifierText(std::wstring_view line);

}  // namespace kalvendo
