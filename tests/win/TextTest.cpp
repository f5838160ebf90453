#include "win/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvendo {
namespace {

// Read while the text still owns its buffer: wiping leaves the buffer in place, only empty.
TEST(WipeTest, ZerosTheWholeBufferAndEmptiesTheText) {
  // A short text lives inside the string itself; a long one on the heap, here with the end of a
  // longer password left behind in its spare room.
  std::wstring shortText = L"tajna";
  std::wstring longText = L"duga lozinka od mnogo znakova";
  longText.resize(4);
  for (std::wstring* text : {&shortText, &longText}) {
    SCOPED_TRACE(testing::PrintToString(*text));
    const wchar_t* buffer = text->data();
    const std::size_t room = text->capacity();
    Wipe(*text);
    EXPECT_TRUE(text->empty());
    ASSERT_EQ(text->data(), buffer);
    for (std::size_t i = 0; i < room; ++i) EXPECT_EQ(buffer[i], L'\0') << "at " << i;
  }
}

}  // namespace
}  // namespace kalvendo
