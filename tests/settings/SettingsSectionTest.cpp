#include "settings/SettingsSection.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/ScratchKey.h"
#include "win/Error.h"

namespace kalvendo {
namespace {

using test::ScratchKey;

// The exact text of the error `action` throws, or a note that it threw none.
std::wstring ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.Text();
  }
  return L"(no error)";
}

class SettingsSectionTest : public testing::Test {
 protected:
  ScratchKey key_;
  SettingsSection section_{key_.Path()};
};

TEST_F(SettingsSectionTest, EmptyStoreGivesDefaultsAndCreatesOnlyThePath) {
  EXPECT_EQ(section_.LoadText(L"IzFajl1", L"none"), L"none");
  EXPECT_EQ(section_.LoadNumber(L"BrojProcedura", 42), 42);
  EXPECT_TRUE(key_.PathExists());
  EXPECT_FALSE(key_.SectionExists());
}

TEST_F(SettingsSectionTest, FirstWriteCreatesTheSection) {
  section_.StoreText(L"Procedura1", L"Baza");
  EXPECT_TRUE(key_.SectionExists());
  EXPECT_EQ(key_.GetText(L"Procedura1"), L"Baza");
  EXPECT_EQ(section_.LoadText(L"Procedura1", L""), L"Baza");
}

TEST_F(SettingsSectionTest, NumbersAreStoredAsDecimalText) {
  section_.StoreNumber(L"BrojProcedura", -1);
  const auto raw = key_.GetRaw(L"BrojProcedura");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  const wchar_t expected[] = L"-1";  // with its terminating NUL
  EXPECT_EQ(raw.data,
            std::vector<BYTE>(reinterpret_cast<const BYTE*>(expected),
                              reinterpret_cast<const BYTE*>(expected) + sizeof(expected)));
  EXPECT_EQ(section_.LoadNumber(L"BrojProcedura", 0), -1);
}

TEST_F(SettingsSectionTest, StoreReplacesAValueOfAnotherType) {
  key_.SetDword(L"BrojProcedura", 7);
  section_.StoreNumber(L"BrojProcedura", 3);
  EXPECT_EQ(key_.GetText(L"BrojProcedura"), L"3");
}

TEST_F(SettingsSectionTest, NamesAreComparedWithoutCase) {
  section_.StoreText(L"BrojProcedura", L"5");
  EXPECT_EQ(section_.LoadNumber(L"BROJPROCEDURA", 0), 5);
  section_.StoreText(L"brojprocedura", L"6");
  EXPECT_EQ(key_.ValueCount(), 1u);
  EXPECT_EQ(section_.LoadNumber(L"BrojProcedura", 0), 6);
}

TEST_F(SettingsSectionTest, ExpandableTextIsReadRaw) {
  const std::wstring text = L"%TEMP%\\baza.gdb";
  key_.SetRaw(L"IzFajl1", REG_EXPAND_SZ, text.c_str(),
              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  EXPECT_EQ(section_.LoadText(L"IzFajl1", L""), text);
}

TEST_F(SettingsSectionTest, TextEndsAtItsFirstNulOrAtItsSize) {
  const wchar_t embedded[] = L"abc\0def";
  key_.SetRaw(L"Embedded", REG_SZ, embedded, sizeof(embedded));
  EXPECT_EQ(section_.LoadText(L"Embedded", L""), L"abc");

  const wchar_t unterminated[] = {L'x', L'y', L'z'};
  key_.SetRaw(L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
  EXPECT_EQ(section_.LoadText(L"Unterminated", L""), L"xyz");

  const BYTE oddSize[] = {'a', 0, 'b', 0, 'c'};
  key_.SetRaw(L"OddSize", REG_SZ, oddSize, sizeof(oddSize));
  EXPECT_EQ(section_.LoadText(L"OddSize", L""), L"ab");

  key_.SetRaw(L"Empty", REG_SZ, nullptr, 0);
  EXPECT_EQ(section_.LoadText(L"Empty", L"default"), L"");
  EXPECT_EQ(section_.LoadNumber(L"Empty", 9), 9);
}

TEST_F(SettingsSectionTest, LongTextIsReadWhole) {
  const std::wstring text(40000, L'p');
  section_.StoreText(L"UFajl1", text);
  EXPECT_EQ(section_.LoadText(L"UFajl1", L""), text);
}

TEST_F(SettingsSectionTest, OtherTypesWithDataFailAndWithoutDataReadEmpty) {
  key_.SetDword(L"Numeric", 42);
  EXPECT_EQ(ErrorOf([&] { section_.LoadText(L"Numeric", L""); }),
            L"Invalid data type for 'Numeric'");
  EXPECT_EQ(ErrorOf([&] { section_.LoadNumber(L"Numeric", 0); }),
            L"Invalid data type for 'Numeric'");

  const BYTE bytes[] = {1, 2, 0xff};
  key_.SetRaw(L"Binary", REG_BINARY, bytes, sizeof(bytes));
  EXPECT_EQ(ErrorOf([&] { section_.LoadText(L"Binary", L""); }), L"Invalid data type for 'Binary'");

  key_.SetRaw(L"EmptyBinary", REG_BINARY, nullptr, 0);
  EXPECT_EQ(section_.LoadText(L"EmptyBinary", L"default"), L"");
  EXPECT_EQ(section_.LoadNumber(L"EmptyBinary", 5), 5);
}

TEST_F(SettingsSectionTest, StoredTextThatIsNoWholeNumberReadsAsTheDefault) {
  const std::pair<const wchar_t*, std::int32_t> cases[] = {
      {L"$1F", 31}, {L"  17", 17}, {L"17 ", -3}, {L"\t17", -3}, {L"", -3}, {L"abc", -3}};
  for (const auto& [text, number] : cases) {
    key_.SetText(L"Number", text);
    EXPECT_EQ(section_.LoadNumber(L"Number", -3), number)
        << testing::PrintToString(std::wstring(text));
  }
}

TEST_F(SettingsSectionTest, ReadsWriteNothing) {
  key_.SetText(L"Procedura1", L"Baza");
  section_.LoadText(L"Procedura2", L"");
  section_.LoadNumber(L"BrojProcedura", 0);
  EXPECT_EQ(key_.ValueCount(), 1u);
}

TEST_F(SettingsSectionTest, OneOpeningServesSeveralValues) {
  // Right after its one opening the section is renamed and another may take its name: what goes
  // through the opened section still reaches the renamed one, which an opening per value would
  // miss.
  const auto renameSection = [&](const wchar_t* from, const wchar_t* to) {
    HKEY path = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, key_.Path().c_str(), 0, KEY_ALL_ACCESS, &path),
              ERROR_SUCCESS);
    const UniqueKey owner(path);
    ASSERT_EQ(::RegRenameKey(path, from, to), ERROR_SUCCESS);
  };
  {
    const SectionWriter writer = section_.OpenForWriting();
    renameSection(kSectionName, L"Opened");
    writer.StoreText(L"NormPos", L"1,2,3,4");
    writer.StoreNumber(L"ShowCmd", 3);
  }
  EXPECT_FALSE(key_.SectionExists());
  renameSection(L"Opened", kSectionName);

  const SectionReader reader = section_.OpenForReading();
  renameSection(kSectionName, L"Opened");
  key_.SetText(L"NormPos", L"5,6,7,8");
  key_.SetText(L"ShowCmd", L"1");
  EXPECT_EQ(reader.LoadText(L"NormPos", L""), L"1,2,3,4");
  EXPECT_EQ(reader.LoadNumber(L"ShowCmd", 0), 3);
}

TEST(SettingsSectionUnopenable, ReadsAndWritesFail) {
  // A key name longer than the registry allows can be neither opened nor created; that is no
  // missing key, so no read passes it off as one.
  const SettingsSection section(L"Software\\Kalvendo Tests\\" + std::wstring(300, L'k'));
  EXPECT_EQ(ErrorOf([&] { section.LoadText(L"Procedura1", L"default"); }),
            L"Failed to get data for 'Procedura1'");
  EXPECT_EQ(ErrorOf([&] { section.LoadNumber(L"BrojProcedura", 4); }),
            L"Failed to get data for 'BrojProcedura'");
  EXPECT_EQ(ErrorOf([&] { section.StoreText(L"Procedura1", L"x"); }),
            L"Failed to create key MainForm");
  EXPECT_EQ(ErrorOf([&] { section.StoreNumber(L"BrojProcedura", 1); }),
            L"Failed to create key MainForm");
}

// Access lists as an administrator sets them: everyone may only read, may not even read, or may
// do nothing at all.
constexpr wchar_t kReadOnly[] = L"D:(A;;KR;;;WD)";
constexpr wchar_t kNoReading[] = L"D:(D;;KR;;;WD)(A;;KA;;;WD)";
constexpr wchar_t kNothing[] = L"D:(D;;KA;;;WD)";

// How opening `path` below HKEY_CURRENT_USER with `access` ends.
LSTATUS OpenStatus(const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key);
  if (status == ERROR_SUCCESS) ::RegCloseKey(key);
  return status;
}

TEST_F(SettingsSectionTest, ReadOnlyRegistryPathIsStillRead) {
  key_.SetText(L"Procedura1", L"Baza");
  key_.SetText(L"BrojProcedura", L"1");
  const test::KeyAccess locked(key_.Path(), kReadOnly);
  ASSERT_EQ(OpenStatus(key_.Path(), KEY_ALL_ACCESS), ERROR_ACCESS_DENIED);

  EXPECT_EQ(section_.LoadText(L"Procedura1", L""), L"Baza");
  EXPECT_EQ(section_.LoadNumber(L"BrojProcedura", 0), 1);
  EXPECT_EQ(section_.LoadText(L"IzFajl1", L"none"), L"none");
  EXPECT_EQ(section_.OpenForReading().LoadText(L"Procedura1", L""), L"Baza");
  EXPECT_EQ(ErrorOf([&] { section_.StoreText(L"Procedura1", L"x"); }),
            L"Failed to create key MainForm");
  EXPECT_EQ(ErrorOf([&] { section_.StoreNumber(L"BrojProcedura", 2); }),
            L"Failed to create key MainForm");
}

TEST_F(SettingsSectionTest, ReadOnlyRegistryPathWithoutSectionGivesDefaults) {
  section_.LoadText(L"lozinka", L"");  // creates the path
  ASSERT_TRUE(key_.PathExists());
  ASSERT_FALSE(key_.SectionExists());
  const test::KeyAccess locked(key_.Path(), kReadOnly);
  ASSERT_EQ(OpenStatus(key_.Path(), KEY_ALL_ACCESS), ERROR_ACCESS_DENIED);
  EXPECT_EQ(section_.LoadText(L"lozinka", L"default"), L"default");
  EXPECT_EQ(section_.LoadNumber(L"BrojProcedura", 7), 7);
}

TEST_F(SettingsSectionTest, SectionThatCannotBeReadIsNoMissingSection) {
  key_.SetText(L"lozinka", L"stored");
  {
    const test::KeyAccess locked(key_.SectionPath(), kNoReading);
    ASSERT_EQ(OpenStatus(key_.SectionPath(), KEY_READ), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf([&] { section_.LoadText(L"lozinka", L""); }),
              L"Failed to get data for 'lozinka'");
    EXPECT_EQ(ErrorOf([&] { section_.LoadNumber(L"BrojProcedura", 0); }),
              L"Failed to get data for 'BrojProcedura'");
  }
  // A key opened by its full name is opened on its own rights: a path locked against everyone
  // does not keep a section that may be read from being read...
  {
    const test::KeyAccess locked(key_.Path(), kNothing);
    ASSERT_EQ(OpenStatus(key_.Path(), KEY_READ), ERROR_ACCESS_DENIED);
    EXPECT_EQ(section_.LoadText(L"lozinka", L""), L"stored");
  }
  // ...but where no section can be found below it, the locked path is no missing section.
  ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, key_.SectionPath().c_str()), ERROR_SUCCESS);
  {
    const test::KeyAccess locked(key_.Path(), kNothing);
    EXPECT_EQ(ErrorOf([&] { section_.LoadText(L"lozinka", L""); }),
              L"Failed to get data for 'lozinka'");
  }
  EXPECT_EQ(section_.LoadText(L"lozinka", L"none"), L"none");
}

}  // namespace
}  // namespace kalvendo
