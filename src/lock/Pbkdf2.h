#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kalvendo {

inline constexpr std::size_t kPbkdf2DigestSize = 32;
using Pbkdf2Digest = std::array<std::uint8_t, kPbkdf2DigestSize>;

// PBKDF2 with HMAC-SHA256 as the pseudo-random function, from Windows CNG. Fails with
// "Failed to hash the password" when CNG refuses.
Pbkdf2Digest DerivePbkdf2Sha256(std::span<const std::uint8_t> password,
                                std::span<const std::uint8_t> salt, std::uint64_t iterations);

}  // namespace kalvendo
