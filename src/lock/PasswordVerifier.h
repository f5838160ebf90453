#pragma once

#include <string>
#include <string_view>

namespace kalvendo {

// A one-way, salted verifier of a password, as one line of text:
// $pbkdf2-sha256$i=<iterations>$<salt>$<digest> (PBKDF2-HMAC-SHA256, standard base64 without
// padding, a fresh 16-byte salt every time, a 32-byte digest).
std::wstring MakePasswordVerifier(std::wstring_view password);

// Whether the password verifies against the stored line. A line that does not parse, names
// another function or carries an iteration count outside 600,000 to 2,000,000 verifies nothing.
bool VerifyPassword(std::wstring_view password, std::wstring_view verifier);

}  // namespace kalvendo
