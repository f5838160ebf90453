#include "lock/Pbkdf2.h"

#include <windows.h>
#include <bcrypt.h>

#include "lock/Cng.h"

#include "win/Error.h"
#include "win/Handles.h"

namespace kalvendo {

namespace {

constexpr wchar_t kHashingFailed[] = L"Failed to hash the password";

void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) noexcept {
  late::BCryptCloseAlgorithmProvider(algorithm, 0);
}
using UniqueAlgorithm = UniqueHandleOf<BCRYPT_ALG_HANDLE, CloseAlgorithm>;

// CNG takes its inputs through non-const pointers but only reads them.
PUCHAR InputBytes(std::span<const std::uint8_t> bytes) { return const_cast<PUCHAR>(bytes.data()); }

}  // namespace

Pbkdf2Digest DerivePbkdf2Sha256(std::span<const std::uint8_t> password,
                                std::span<const std::uint8_t> salt, std::uint64_t iterations) {
  BCRYPT_ALG_HANDLE opened = nullptr;
  if (!BCRYPT_SUCCESS(late::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                        BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    throw Error(kHashingFailed);
  }
  const UniqueAlgorithm hmac(opened);

  Pbkdf2Digest digest{};
  if (!BCRYPT_SUCCESS(late::BCryptDeriveKeyPBKDF2(
          hmac.get(), InputBytes(password), static_cast<ULONG>(password.size()), InputBytes(salt),
          static_cast<ULONG>(salt.size()), iterations, digest.data(),
          static_cast<ULONG>(digest.size()), 0))) {
    throw Error(kHashingFailed);
  }
  return digest;
}

}  // namespace kalvendo
