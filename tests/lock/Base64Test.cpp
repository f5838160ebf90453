/*
 * Pins the encoder and decoder to one exact form: unpadded base64 in the + and / alphabet. Known
 * pairs are checked in both directions, then texts that stray from that form must decode to
 * nothing.
 */
#include "lock/Base64.h"

#include <gtest/gtest.h>

namespace kalvendo {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, EncodesAndDecodesWithoutPadding) {
  // The last pair reaches both non-alphanumeric digits: fb ff bf splits into the six-bit groups
  // 62, 63, 62, 63, hence "+/+/".
  const std::pair<std::string_view, std::wstring_view> cases[] = {{"", L""},
                                                                  {"f", L"Zg"},
                                                                  {"fo", L"Zm8"},
                                                                  {"foo", L"Zm9v"},
                                                                  {"foob", L"Zm9vYg"},
                                                                  {"fooba", L"Zm9vYmE"},
                                                                  {"foobar", L"Zm9vYmFy"},
                                                                  {"\xfb\xff\xbf", L"+/+/"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64(Bytes(bytes)), text);
    // For the empty text this tells an empty result from a refusal: a decoder returning no value
    // would not equal an empty vector.
    EXPECT_EQ(DecodeBase64(text), Bytes(bytes)) << testing::PrintToString(std::wstring(text));
  }
}

TEST(Base64Test, RefusesWhatTheEncoderNeverWrites) {
  // In "Zh" the h is 33, binary 100001, whose low four bits belong to no byte; only "Zg", with
  // those bits zero, stands for "f".
  const std::wstring_view cases[] = {L"Zg==",     // padding
                                     L"Zm8=",     // padding
                                     L"Zh",       // unused bits set
                                     L"Zm9",      // unused bits set
                                     L"Zm9vY",    // a length no bytes encode to
                                     L"Zm9v Yg",  // a blank
                                     L"Zm-_",     // the URL-safe alphabet
                                     L"Zm9\u00e9"};
  for (const auto text : cases) {
    EXPECT_FALSE(DecodeBase64(text)) << testing::PrintToString(std::wstring(text));
  }
}

}  // namespace
}  // namespace kalvendo
