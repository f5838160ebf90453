#include "lock/Base64.h"

namespace kalvendo {

namespace {

constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<std::uint32_t> SixBits(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c - L'A';
  if (c >= L'a' && c <= L'z') return c - L'a' + 26;
  if (c >= L'0' && c <= L'9') return c - L'0' + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  return std::nullopt;
}

}  // namespace

std::wstring EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::wstring text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (const auto byte : bytes) {
    bits = (bits << 8) | byte;
    bitCount += 8;
    while (bitCount >= 6) {
      bitCount -= 6;
      text += kAlphabet[(bits >> bitCount) & 0x3F];
    }
  }
  if (bitCount > 0) text += kAlphabet[(bits << (6 - bitCount)) & 0x3F];
  return text;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::wstring_view text) {
  // One leftover character would carry fewer than eight bits: no byte string encodes to it.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (const auto c : text) {
    const auto six = SixBits(c);
    if (!six) return std::nullopt;
    bits = ((bits << 6) | *six) & 0xFFF;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
    }
  }
  // The encoder fills the last character's unused bits with zeros; anything else is not its text.
  if ((bits & ((1u << bitCount) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace kalvendo
