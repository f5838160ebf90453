#include "lock/PasswordVerifier.h"

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <optional>
#include <vector>

#include "lock/Base64.h"
#include "lock/Cng.h"
#include "lock/Pbkdf2.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

constexpr std::wstring_view kTag = L"pbkdf2-sha256";
constexpr std::wstring_view kIterationsPrefix = L"i=";
constexpr std::uint64_t kIterations = 600'000;
// The counts a stored verifier may ask for; any other makes it no verifier of ours. This program
// has only ever written 600,000, so a smaller count is a hand edit that weakens the password.
// The upper bound leaves room for a later version to raise the count more than threefold, while
// the window, which takes no input during the check, freezes for about 2 s at most (under Wine
// on a small machine; under a second natively), where a hand-edited 10,000,000 froze it for 12
// to 15 s on every unlock.
constexpr std::uint64_t kFewestIterations = kIterations;
constexpr std::uint64_t kMostIterations = 2'000'000;
constexpr std::size_t kMostIterationDigits = 7;
constexpr std::size_t kSaltSize = 16;

constexpr wchar_t kNoRandomSalt[] = L"Failed to make a random salt";

// The password as UTF-8, the bytes it is hashed as; wiped when no longer needed.
class PasswordBytes {
 public:
  explicit PasswordBytes(std::wstring_view password) {
    if (password.empty()) return;
    // The view's length is given with its data: no terminator is read.
    const int length = static_cast<int>(password.size());
    const wchar_t* const text =
        password.data();  // NOLINT(bugprone-suspicious-stringview-data-usage)
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    bytes_.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, reinterpret_cast<char*>(bytes_.data()), size,
                          nullptr, nullptr);
  }
  ~PasswordBytes() { ::SecureZeroMemory(bytes_.data(), bytes_.size()); }
  PasswordBytes(const PasswordBytes&) = delete;
  PasswordBytes& operator=(const PasswordBytes&) = delete;

  std::span<const std::uint8_t> Get() const noexcept { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct ParsedVerifier {
  std::uint64_t iterations = 0;
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> digest;
};

std::vector<std::wstring_view> SplitAtDollars(std::wstring_view line) {
  std::vector<std::wstring_view> fields;
  for (;;) {
    const auto at = line.find(L'$');
    fields.push_back(line.substr(0, at));
    if (at == std::wstring_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

// "i=" and a count in plain decimal digits, as MakePasswordVerifier writes it.
std::optional<std::uint64_t> ParseIterations(std::wstring_view field) {
  if (!field.starts_with(kIterationsPrefix)) return std::nullopt;
  field.remove_prefix(kIterationsPrefix.size());
  if (field.empty() || field.size() > kMostIterationDigits || field.front() == L'0') {
    return std::nullopt;
  }
  std::uint64_t count = 0;
  for (const auto c : field) {
    if (c < L'0' || c > L'9') return std::nullopt;
    count = count * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (count < kFewestIterations || count > kMostIterations) return std::nullopt;
  return count;
}

// $pbkdf2-sha256$i=<iterations>$<salt>$<digest>
std::optional<ParsedVerifier> ParseVerifier(std::wstring_view line) {
  const auto fields = SplitAtDollars(line);
  if (fields.size() != 5 || !fields[0].empty() || fields[1] != kTag) return std::nullopt;
  const auto iterations = ParseIterations(fields[2]);
  auto salt = DecodeBase64(fields[3]);
  auto digest = DecodeBase64(fields[4]);
  if (!iterations || !salt || salt->empty() || !digest || digest->size() != kPbkdf2DigestSize) {
    return std::nullopt;
  }
  return ParsedVerifier{*iterations, std::move(*salt), std::move(*digest)};
}

// Takes the same time wherever the digests differ, so a timing reveals nothing of the stored one.
bool SameDigest(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
  return difference == 0;
}

}  // namespace

std::wstring MakePasswordVerifier(std::wstring_view password) {
  std::array<std::uint8_t, kSaltSize> salt{};
  if (!BCRYPT_SUCCESS(late::BCryptGenRandom(nullptr, salt.data(), static_cast<ULONG>(salt.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    throw Error(kNoRandomSalt);
  }
  const PasswordBytes bytes(password);
  const Pbkdf2Digest digest = DerivePbkdf2Sha256(bytes.Get(), salt, kIterations);
  return L"$" + std::wstring(kTag) + L"$" + std::wstring(kIterationsPrefix) +
         std::to_wstring(kIterations) + L"$" + EncodeBase64(salt) + L"$" + EncodeBase64(digest);
}

bool VerifyPassword(std::wstring_view password, std::wstring_view verifier) {
  const auto parsed = ParseVerifier(verifier);
  if (!parsed) return false;
  const PasswordBytes bytes(password);
  return SameDigest(DerivePbkdf2Sha256(bytes.Get(), parsed->salt, parsed->iterations),
                    parsed->digest);
}

}  // namespace kalvendo
