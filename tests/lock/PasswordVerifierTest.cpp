#include "lock/PasswordVerifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lock/Base64.h"
#include "lock/Pbkdf2.h"

namespace kalvendo {
namespace {

// The published PBKDF2-HMAC-SHA256 vectors for password "password" and salt "salt", their
// digests in base64 as a verifier line carries them.
constexpr wchar_t kSalt[] = L"c2FsdA";
constexpr wchar_t kDigest1[] = L"Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs";
constexpr wchar_t kDigest4096[] = L"xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o";
// The same password and salt at the edges of the accepted iteration counts and just beyond them,
// and the UTF-8 digest further down, come from Python's hashlib, not from this program:
//   python3 -c "import hashlib, base64; print(base64.b64encode(hashlib.pbkdf2_hmac('sha256',
//     'password'.encode(), b'salt', 600000)).decode().rstrip('='))"
// with the other counts, and '\u0161ifra' with 600000 for the UTF-8 digest.
constexpr wchar_t kDigest599999[] = L"Kpjh58puYud/ZVX591X95MX3khW6Svx1JAdE5lQV/LU";
constexpr wchar_t kDigest600000[] = L"Zpz+UkghFv2hqiy+QJsvVsjkVjdSt6KPbqq2FO4AUXg";
constexpr wchar_t kDigest2000000[] = L"8F0S9SSjfU1f4qt6SNJWH/7ikSkzQ2v9fWQt48iI/L0";
constexpr wchar_t kDigest2000001[] = L"voX7YebO0UKGWJ6mz55jwFpcQxK/AgOgopJfYGw2tYA";

std::wstring Line(std::wstring_view iterations, std::wstring_view salt, std::wstring_view digest,
                  std::wstring_view tag = L"pbkdf2-sha256") {
  return L"$" + std::wstring(tag) + L"$i=" + std::wstring(iterations) + L"$" + std::wstring(salt) +
         L"$" + std::wstring(digest);
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Hex(const Pbkdf2Digest& digest) {
  std::string hex;
  for (const auto byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

TEST(Pbkdf2Test, MatchesThePublishedVectors) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"}};
  for (const auto& [iterations, digest] : cases) {
    EXPECT_EQ(Hex(DerivePbkdf2Sha256(Bytes("password"), Bytes("salt"), iterations)), digest)
        << iterations << " iterations";
  }
}

TEST(PasswordVerifierTest, VerifierVerifiesOnlyItsPassword) {
  const std::wstring line = Line(L"600000", kSalt, kDigest600000);
  EXPECT_TRUE(VerifyPassword(L"password", line));
  EXPECT_FALSE(VerifyPassword(L"Password", line));
  EXPECT_FALSE(VerifyPassword(L"password ", line));
  EXPECT_FALSE(VerifyPassword(L"", line));
}

TEST(PasswordVerifierTest, IterationCountsAroundTheProgramsOwnAreAccepted) {
  // Each line carries the right digest for its count, so only the count can refuse it.
  const struct {
    const wchar_t* iterations;
    const wchar_t* digest;
    bool accepted;
  } cases[] = {{L"1", kDigest1, false},
               {L"4096", kDigest4096, false},
               {L"599999", kDigest599999, false},
               {L"600000", kDigest600000, true},
               {L"2000000", kDigest2000000, true},
               {L"2000001", kDigest2000001, false}};
  for (const auto& [iterations, digest, accepted] : cases) {
    EXPECT_EQ(VerifyPassword(L"password", Line(iterations, kSalt, digest)), accepted)
        << testing::PrintToString(std::wstring(iterations));
  }
}

TEST(PasswordVerifierTest, PasswordIsHashedAsUtf8) {
  // PBKDF2-HMAC-SHA256 of the UTF-8 bytes of "sifra" with s-caron, salt "salt", 600000
  // iterations, from Python's hashlib as above.
  const std::wstring line = Line(L"600000", kSalt, L"8xYzYi6uI9QG+Adal5MQxzVozDQy7e7iVv7AMT6r8bk");
  EXPECT_TRUE(VerifyPassword(L"\u0161ifra", line));
  EXPECT_FALSE(VerifyPassword(L"sifra", line));
}

TEST(PasswordVerifierTest, MalformedLinesVerifyNothing) {
  const std::wstring good = Line(L"600000", kSalt, kDigest600000);
  const std::wstring cases[] = {
      Line(L"600000", kSalt, kDigest600000, L"pbkdf2-sha512"),
      Line(L"600000", kSalt, kDigest600000, L"PBKDF2-SHA256"),
      Line(L"600000", kSalt, kDigest600000, L"pbkdf2"), Line(L"599999", kSalt, kDigest600000),
      Line(L"2000001", kSalt, kDigest600000),
      // 2^64 + 600000: a count that wraps around would come back as 600000 and verify.
      Line(L"18446744073710151616", kSalt, kDigest600000), Line(L"0600000", kSalt, kDigest600000),
      Line(L"+600000", kSalt, kDigest600000), Line(L"", kSalt, kDigest600000),
      L"$pbkdf2-sha256$600000$c2FsdA$" + std::wstring(kDigest600000),
      L"$pbkdf2-sha256$i=600000$c2FsdA", L"$pbkdf2-sha256$i=600000$" + std::wstring(kDigest600000),
      L"pbkdf2-sha256$i=600000$c2FsdA$" + std::wstring(kDigest600000), good.substr(1), good + L"$",
      L" " + good, good + L" ", Line(L"600000", L"", kDigest600000),
      Line(L"600000", L"c2FsdA==", kDigest600000), Line(L"600000", L"c2FsdB", kDigest600000),
      Line(L"600000", kSalt, std::wstring(kDigest600000) + L"="),
      Line(L"600000", kSalt, L"Zpz+UkghFv2hqiy+QJsvVsjkVjdSt6KPbqq2FO4AUQ"),  // its first 31 bytes
      Line(L"600000", kSalt, L"Zpz+UkghFv2hqiy+QJsvVsjkVjdSt6KPbqq2FO4AUXgA"),  // and a zero byte
      L"", L"{|}~xyzabc8"};
  ASSERT_TRUE(VerifyPassword(L"password", good));
  for (const auto& line : cases) {
    EXPECT_FALSE(VerifyPassword(L"password", line)) << testing::PrintToString(line);
  }
}

TEST(PasswordVerifierTest, ADigestThatDiffersInAnyOneByteVerifiesNothing) {
  const auto right = DecodeBase64(kDigest600000);
  ASSERT_TRUE(right && right->size() == 32u);
  for (const std::size_t at : {std::size_t{0}, std::size_t{16}, std::size_t{31}}) {
    auto wrong = *right;
    wrong[at] ^= 1;
    EXPECT_FALSE(VerifyPassword(L"password", Line(L"600000", kSalt, EncodeBase64(wrong))))
        << "byte " << at;
  }
}

TEST(PasswordVerifierTest, FreshVerifiersDifferAndBothVerify) {
  const std::wstring password = L"kalvendo";
  const std::wstring first = MakePasswordVerifier(password);
  const std::wstring second = MakePasswordVerifier(password);
  EXPECT_NE(first, second);
  for (const auto& verifier : {first, second}) {
    EXPECT_TRUE(VerifyPassword(password, verifier)) << testing::PrintToString(verifier);
    EXPECT_EQ(verifier.find(password), std::wstring::npos);
    // Tag, count, a 16-byte salt (22 characters) and a 32-byte digest (43 characters).
    ASSERT_EQ(verifier.size(), 24u + 22u + 1u + 43u) << testing::PrintToString(verifier);
    EXPECT_EQ(verifier.substr(0, 24), L"$pbkdf2-sha256$i=600000$");
    EXPECT_EQ(verifier[24 + 22], L'$');
  }
  EXPECT_FALSE(VerifyPassword(L"kalvend0", first));
}

}  // namespace
}  // namespace kalvendo
