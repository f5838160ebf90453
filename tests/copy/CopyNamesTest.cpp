/*
 * Checks the names given to a copy's temporary and backup files by writing them and reading them
 * back. A name holds the computer's label, then process id, start time and file number in small
 * hexadecimal digits; a backup adds its destination's name. Reading accepts only names with the
 * label it is given, so the labels of different computers must differ.
 */
#include "copy/CopyNames.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "copy/ThisProcess.h"

namespace kalvendo {
namespace {

TEST(CopyNamesTest, SayWhoMadeTheFileAndWhereABackupBelongs) {
  const CopyMaker maker{L"BAZE-1", 0x1a2c, 0x1d9f3c2b4a5e6f7};
  EXPECT_EQ(TemporaryName(maker, 26), L"~kalvendo-BAZE-1-1a2c-1d9f3c2b4a5e6f7-1a.tmp");
  EXPECT_EQ(BackupName(maker, 1, L"kopija.gdb"),
            L"~kalvendo-BAZE-1-1a2c-1d9f3c2b4a5e6f7-1.bak.kopija.gdb");

  // The label is matched without regard to case. The number 26 was written as "1a" and must come
  // back as 26.
  const auto temporary = ReadCopyName(TemporaryName(maker, 26), L"baze-1");
  ASSERT_TRUE(temporary);
  EXPECT_EQ(temporary->maker.processId, 0x1a2cu);
  EXPECT_EQ(temporary->maker.started, 0x1d9f3c2b4a5e6f7u);
  EXPECT_EQ(temporary->number, 26u);
  EXPECT_FALSE(temporary->IsBackup());
  const auto backup = ReadCopyName(BackupName(maker, 1, L"kopija.gdb"), L"BAZE-1");
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->number, 1u);
  EXPECT_EQ(backup->destinationName, L"kopija.gdb");
}

TEST(CopyNamesTest, NamesOfOtherComputersAndOtherProgramsAreNotRead) {
  const CopyMaker maker{L"BAZE-1", 0x1a2c, 0x1d9f3c2b4a5e6f7};
  // This name ends in "-7.tmp": cutting 6 characters below removes the number too, cutting 4 only
  // the ending. The label itself contains a hyphen, the separator between the parts, so labels
  // such as "BAZE" and "BAZE-1-2" test that no part is taken for another.
  const std::wstring name = TemporaryName(maker, 7);
  const std::wstring others[] = {
      TemporaryName({L"BAZE-1-2", 0x1a2c, 0x1d9f3c2b4a5e6f7}, 7),
      TemporaryName({L"BAZE-1X", 0x1a2c, 0x1d9f3c2b4a5e6f7}, 7),
      TemporaryName({L"BAZE", 0x1a2c, 0x1d9f3c2b4a5e6f7}, 7),
      L"~kalvendo-notes.txt",
      name + L".txt",
      name.substr(0, name.size() - 6) + L".tmp",  // no number
      name.substr(0, name.size() - 4) + L".bak",  // no destination
      name.substr(0, name.size() - 4) + L".bak.",
      L"~kalvendo-BAZE-1-1A2C-1-1.tmp",               // capitals where digits are written small
      L"~kalvendo-BAZE-1-1-1234567890abcdef0-1.tmp",  // a start time of 17 digits
      L"~kalvendo-BAZE-1-123456789-1-1.tmp",          // a process id of 9 digits
      // Leading zeros, which the program never writes (found by fuzzing the names)
      L"~kalvendo-BAZE-1-0a2c-1d9f3c2b4a5e6f7-1.bak.kopija.gdb",
      L"~kalvendo-BAZE-1-1a2c-01-1.tmp",
      L"~kalvendo-BAZE-1-1a2c-1-00.tmp",
  };
  // The unchanged name must be readable, or the refusals below would prove nothing.
  EXPECT_TRUE(ReadCopyName(name, L"BAZE-1"));
  for (const auto& other : others) {
    SCOPED_TRACE(testing::PrintToString(other));
    EXPECT_FALSE(ReadCopyName(other, L"BAZE-1"));
  }
}

bool SafeInAFileName(const std::wstring& label) {
  return std::all_of(label.begin(), label.end(), [](wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'-' || c == L'_';
  });
}

TEST(CopyNamesTest, ComputerLabelsKeepFullNamesApartAndAreSafeInFileNames) {
  // The NetBIOS name cuts both of the first pair to "ACCOUNTING-PC-0".
  const std::wstring longName(100, L'a');
  // Each pair could fall together under a simpler rule, such as writing "." as "_002e" without
  // marking real underscores, or replacing refused characters with "_".
  const std::pair<std::wstring, std::wstring> pairs[] = {
      {L"ACCOUNTING-PC-01", L"ACCOUNTING-PC-02"},
      {L"baze.firma", L"baze_002efirma"},
      {L"baze_1", L"baze-1"},
      {L"\u010cevap-PC", L"Cevap-PC"},
      {L"a/b\\c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
      {longName + L"1", longName + L"2"},
  };
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(testing::PrintToString(first) + " " + testing::PrintToString(second));
    const std::wstring a = ComputerLabel(first);
    const std::wstring b = ComputerLabel(second);
    EXPECT_NE(a, b);
    EXPECT_TRUE(SafeInAFileName(a) && SafeInAFileName(b))
        << testing::PrintToString(a) << " " << testing::PrintToString(b);
    // The long names have 101 characters and differ only in the last, so cutting them at 64 would
    // not keep them apart.
    EXPECT_LE(a.size(), 64u);
    EXPECT_LE(b.size(), 64u);
    // A file one computer wrote is not read as the other's.
    EXPECT_FALSE(ReadCopyName(TemporaryName({a, 1, 2}, 3), b));
    EXPECT_TRUE(ReadCopyName(TemporaryName({a, 1, 2}, 3), a));
  }
  EXPECT_EQ(ComputerLabel(L"BAZE-1"), L"BAZE-1");
}

TEST(CopyNamesTest, ThisProcessIsNamedByItsFullHostName) {
  DWORD size = 0;
  ::GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);
  // The first call gives a size that includes the terminator, the second a length without it: for
  // "BAZE-1" 7, then 6. The resize below drops the extra character, which would otherwise become
  // part of the label.
  std::wstring host(size, L'\0');
  ASSERT_TRUE(::GetComputerNameExW(ComputerNameDnsHostname, host.data(), &size));
  host.resize(size);
  EXPECT_EQ(ThisProcess().computer, ComputerLabel(host));
  EXPECT_EQ(ThisProcess().processId, ::GetCurrentProcessId());
}

}  // namespace
}  // namespace kalvendo
