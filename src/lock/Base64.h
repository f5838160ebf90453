#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalvendo {

// Standard base64 (the "+/" alphabet) without "=" padding.
std::wstring EncodeBase64(std::span<const std::uint8_t> bytes);

// The bytes, or nothing when the text is not exactly what EncodeBase64 writes: a character
// outside the alphabet (padding included), a length no bytes encode to, or unused low bits set
// in the last character.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::wstring_view text);

}  // namespace kalvendo
