#include "settings/WholeNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace kalvendo {
namespace {

struct Case {
  const wchar_t* text;
  std::optional<std::int32_t> number;
};

TEST(WholeNumber, ReadsOnlyWholeNumbers) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const Case cases[] = {
      {L"0", 0},
      {L"17", 17},
      {L"  17", 17},
      {L"-1", -1},
      {L"+5", 5},
      {L"007", 7},
      {L"2147483647", 2147483647},
      {L"-2147483648", kMin},
      {L"$1F", 31},
      {L"x1f", 31},
      {L"X1F", 31},
      {L"0x1F", 31},
      {L"0X1f", 31},
      {L"+0x7fffffff", 2147483647},
      {L"$FFFFFFFF", -1},
      {L"$80000000", kMin},
      {L"-$1", -1},
      {L"-$FFFFFFFF", 1},
      {L" -0x10", -16},
      {L"$00000001", 1},
      {L"", std::nullopt},
      {L"   ", std::nullopt},
      {L"17 ", std::nullopt},
      {L"17a", std::nullopt},
      {L"\t17", std::nullopt},
      {L"2147483648", std::nullopt},
      {L"-2147483649", std::nullopt},
      {L"99999999999999999999", std::nullopt},
      {L"$", std::nullopt},
      {L"0x", std::nullopt},
      {L"-", std::nullopt},
      {L"+", std::nullopt},
      {L"$123456789", std::nullopt},
      {L"$000000001", std::nullopt},
      {L"$1G", std::nullopt},
      {L"00x1", std::nullopt},
      {L"--1", std::nullopt},
      {L"1 2", std::nullopt},
      {L"1.0", std::nullopt},
      {L"\x0661", std::nullopt},  // an Arabic-Indic digit is not a digit here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWholeNumber(c.text), c.number)
        << "text: " << testing::PrintToString(std::wstring(c.text));
  }
}

TEST(WholeNumber, WritesPlainDecimalText) {
  EXPECT_EQ(NumberText(0), L"0");
  EXPECT_EQ(NumberText(-1), L"-1");
  EXPECT_EQ(NumberText(10), L"10");
  EXPECT_EQ(NumberText(std::numeric_limits<std::int32_t>::min()), L"-2147483648");
}

}  // namespace
}  // namespace kalvendo
