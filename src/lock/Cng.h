#pragma once

#include <windows.h>
#include <bcrypt.h>

// The functions of the system's cryptography (CNG, bcrypt.dll) that a password check and a new
// password need, loaded at their first use (win/SystemFunction.h): a program that never checks a
// password never loads the library. Each acts as the system's function of that name; where the
// library or the function is missing it answers STATUS_NOT_FOUND.
namespace kalvendo::late {

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR id, LPCWSTR provider,
                                     ULONG flags);
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags);
NTSTATUS BCryptDeriveKeyPBKDF2(BCRYPT_ALG_HANDLE prf, PUCHAR password, ULONG passwordSize,
                               PUCHAR salt, ULONG saltSize, ULONGLONG iterations, PUCHAR key,
                               ULONG keySize, ULONG flags);
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG size, ULONG flags);

}  // namespace kalvendo::late
