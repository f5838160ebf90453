#include "lock/Cng.h"

#include "win/SystemFunction.h"

namespace kalvendo::late {

namespace {

constexpr wchar_t kCng[] = L"bcrypt.dll";
// STATUS_NOT_FOUND, which the headers of a program that is not a driver lack.
constexpr NTSTATUS kNotFound = static_cast<NTSTATUS>(0xC0000225L);

}  // namespace

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR id, LPCWSTR provider,
                                     ULONG flags) {
  static auto* const function = SystemFunctionOf<decltype(::BCryptOpenAlgorithmProvider)>(
      kCng, "BCryptOpenAlgorithmProvider");
  return function ? function(algorithm, id, provider, flags) : kNotFound;
}

NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags) {
  static auto* const function = SystemFunctionOf<decltype(::BCryptCloseAlgorithmProvider)>(
      kCng, "BCryptCloseAlgorithmProvider");
  return function ? function(algorithm, flags) : kNotFound;
}

NTSTATUS BCryptDeriveKeyPBKDF2(BCRYPT_ALG_HANDLE prf, PUCHAR password, ULONG passwordSize,
                               PUCHAR salt, ULONG saltSize, ULONGLONG iterations, PUCHAR key,
                               ULONG keySize, ULONG flags) {
  static auto* const function =
      SystemFunctionOf<decltype(::BCryptDeriveKeyPBKDF2)>(kCng, "BCryptDeriveKeyPBKDF2");
  return function ? function(prf, password, passwordSize, salt, saltSize, iterations, key, keySize,
                             flags)
                  : kNotFound;
}

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags) {
  static auto* const function =
      SystemFunctionOf<decltype(::BCryptGenRandom)>(kCng, "BCryptGenRandom");
  return function ? function(algorithm, buffer, size, flags) : kNotFound;
}

}  // namespace kalvendo::late
