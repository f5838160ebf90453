#include "win/PathText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "win/Error.h"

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
      {L"a\tb", L"\"a\tb\""},
      {L"C:\\baze\\a\r\nb.gdb", L"\"C:\\baze\\a\r\nb.gdb\""},
      {L"a\x01", L"\"a\x01\""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPathText(c.input), c.expected) << c.expected;
}

TEST(PathText, EveryPathShownIsReadBackWhole) {
  // What a field shows for a stored path that names no file is read back as that path: a path cut
  // at a tab would name another file, which a copy would replace.
  test::TempFolder folder;
  test::WriteBytes(folder / L"a", "somebody's data");
  const std::wstring paths[] = {folder / L"a b.gdb",  folder / L"a\tb.gdb",  folder / L"a\rb.gdb",
                                folder / L"a\nb.gdb", folder / L"a\x1f.gdb", folder / L"a \tb.gdb",
                                folder / L"a.gdb\t",  L"Fajl2 procedure 1"};
  for (const auto& path : paths) {
    EXPECT_EQ(BarePath(TextToShow(path)), path) << testing::PrintToString(path);
  }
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
      // A quote before a blank or a control character that it leaves outside: the path would
      // read back as a part of itself ("C:\x y\ab"), and a copy would go to that file.
      {L"C:\\x y\\a\"b c.gdb", false},
      {L"\"C:\\baze\" a.gdb", false},
      {L"a\"b\tc", false},
      // Quotes that hold what follows them read back as the path without them.
      {L"C:\\a b\"c.gdb", true},
      {L"\"C:\\moje baze\\a.gdb\"", true},
  };
  for (const auto& [path, valid] : cases) {
    EXPECT_EQ(IsValidFileName(path), valid) << testing::PrintToString(std::wstring(path));
  }
}

TEST(PathText, APathThatWouldReadBackAsAPartOfItselfIsRefused) {
  // What the fuzzing of the path fields' rule found first: NUL, NUL, quote, NUL.
  const std::wstring path(L"\0\0\"\0", 4);
  EXPECT_FALSE(ReadsBackWhole(path));
  EXPECT_FALSE(IsValidFileName(path));
  EXPECT_THROW(TextToShow(L"C:\\x y\\a\"b c.gdb"), Error);
  EXPECT_EQ(BarePath(TextToShow(L"C:\\a b\"c.gdb")), L"C:\\a bc.gdb");
}

}  // namespace
}  // namespace kalvendo
