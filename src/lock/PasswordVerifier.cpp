#include "lock/PasswordVerifier.h"

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <vector>

#include "lock/Cng.h"
#include "lock/Pbkdf2.h"
#include "lock/VerifierText.h"
#include "win/Error.h"

namespace kalvendo {

namespace {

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
  const Pbkdf2Digest digest = DerivePbkdf2Sha256(bytes.Get(), salt, kVerifierIterations);
  return VerifierText(
      {kVerifierIterations, {salt.begin(), salt.end()}, {digest.begin(), digest.end()}});
}

bool VerifyPassword(std::wstring_view password, std::wstring_view verifier) {
  const auto parsed = ReadVerifierText(verifier);
  if (!parsed) return false;
  const PasswordBytes bytes(password);
  return SameDigest(DerivePbkdf2Sha256(bytes.Get(), parsed->salt, parsed->iterations),
                    parsed->digest);
}

}  // namespace kalvendo
