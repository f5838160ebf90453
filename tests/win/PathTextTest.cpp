#include "win/PathText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace kalvendo {
namespace {

struct TextCase {
  const wchar_t* input;
  const wchar_t* expected;
};

TEST(PathText, ShowsPathsWithABlankInQuotes) {
  const TextCase cases[] = {
      {L"C:\\baze\\a.gdb", L"C:\\baze\\a.gdb"},
      {L"C:\\moje baze\\a.gdb", L"\"C:\\moje baze\\a.gdb\""},
      {L"\"C:\\moje baze\\a.gdb\"", L"\"C:\\moje baze\\a.gdb\""},
      {L"Fajl1 procedure 1", L"\"Fajl1 procedure 1\""},
      {L"a\tb", L"a\tb"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPathText(c.input), c.expected) << c.expected;
}

TEST(PathText, FirstWordSkipsLeadingBlanksAndHonoursQuotes) {
  const TextCase cases[] = {
      {L"C:\\a.gdb", L"C:\\a.gdb"},
      {L"  C:\\a.gdb rest", L"C:\\a.gdb"},
      {L"\t\r\nC:\\a.gdb", L"C:\\a.gdb"},
      {L"\"C:\\moje baze\\a.gdb\"", L"C:\\moje baze\\a.gdb"},
      {L"\"C:\\moje baze\\a.gdb\" rest", L"C:\\moje baze\\a.gdb"},
      {L"a\"b c\"d e", L"ab cd"},
      {L"a\tb", L"a"},
      {L"   ", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstWord(c.input), c.expected) << c.expected;
}

TEST(PathText, BarePathIsTheWholeTextOfAnExistingFile) {
  test::TempFolder folder;
  const std::wstring existing = folder / L"moja baza.gdb";
  test::WriteBytes(folder / L"moja baza.gdb", "x");
  EXPECT_EQ(BarePath(existing), existing);
  EXPECT_EQ(BarePath(ShownPathText(existing)), existing);
  const std::wstring missing = folder / L"nema baze.gdb";
  EXPECT_EQ(BarePath(missing), folder / L"nema");
  EXPECT_EQ(BarePath(ShownPathText(missing)), missing);
}

TEST(PathText, ValidFileNamesHaveAnUnrefusedFirstWord) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"C:\\baze\\a.gdb", true},
      {L"a.gdb", true},
      {L"", false},
      {L"   ", false},
      {L"a<b", false},
      {L"a>b", false},
      {L"a[b", false},
      {L"a]b", false},
      {L"a|b", false},
      {L"a\"\"b", true},  // the quotes are removed before the check
      {L"C:\\a b|c", true},
      {L"C:\\a|b c", false},
  };
  for (const auto& [path, valid] : cases) {
    EXPECT_EQ(IsValidFileName(path), valid) << testing::PrintToString(std::wstring(path));
  }
}

}  // namespace
}  // namespace kalvendo
