#include "catalogue/ProcedureCatalogue.h"

#include <gtest/gtest.h>

#include "support/FakeDialogs.h"
#include "support/FakeProcedureView.h"
#include "support/ScratchKey.h"
#include "win/Error.h"

namespace kalvendo {
namespace {

using test::FakeDialogs;
using test::FakeProcedureView;
using test::ScratchKey;
using test::Shown;

constexpr wchar_t kAddCaption[] = L"Unesite ime procedure";
constexpr wchar_t kRenameCaption[] = L"Ime nove procedure";

class ProcedureCatalogueTest : public testing::Test {
 protected:
  // Stores a complete procedure by hand, as an earlier run would have left it.
  void StoreProcedure(int n, const std::wstring& name, const std::wstring& source,
                      const std::wstring& destination, const std::wstring& overwrite,
                      const std::wstring& createFolder) {
    const auto suffix = std::to_wstring(n);
    key_.SetText(L"Procedura" + suffix, name);
    key_.SetText(L"IzFajl" + suffix, source);
    key_.SetText(L"UFajl" + suffix, destination);
    key_.SetText(L"PrepisiAkoPostoji" + suffix, overwrite);
    key_.SetText(L"KreirajDirektorijum" + suffix, createFolder);
  }

  ScratchKey key_;
  SettingsSection section_{key_.Path()};
  FakeProcedureView view_;
  FakeDialogs dialogs_;
  ProcedureCatalogue catalogue_{section_, view_, dialogs_};
};

TEST_F(ProcedureCatalogueTest, TheVersionsKeptAreTheStoredCountFrom0To99) {
  // "Verzije"n, read by the store's number rules; the window neither shows nor writes it.
  const std::pair<const wchar_t*, int> cases[] = {
      {L"7", 7},  {L"0", 0},    {L"1", 1},  {L"99", 99}, {L"100", 99}, {L"1000", 99},
      {L"-3", 0}, {L"$10", 16}, {L" 5", 5}, {L"5 ", 0},  {L"x", 0},    {L"", 0},
  };
  const ProcedureStore store(section_);
  for (const auto& [stored, versions] : cases) {
    key_.SetText(L"Verzije4", stored);
    EXPECT_EQ(store.Versions(4), versions) << testing::PrintToString(std::wstring(stored));
  }
  key_.Delete(L"Verzije4");
  EXPECT_EQ(store.Versions(4), 0);
  // Saving a procedure leaves its count alone.
  key_.SetText(L"Verzije1", L"7");
  store.Write({1, L"Prva", L"C:\\a.gdb", L"C:\\b.gdb", true, true});
  EXPECT_EQ(key_.GetText(L"Verzije1"), L"7");
}

TEST_F(ProcedureCatalogueTest, EmptyStoreListsOnlyThePlaceholder) {
  view_.source = L"kept";
  catalogue_.LoadProcedureList();
  EXPECT_EQ(catalogue_.ProcedureCount(), 0);
  EXPECT_EQ(view_.lines, std::vector<std::wstring>{kPlaceholderLine});
  EXPECT_EQ(view_.selected, 0);
  EXPECT_EQ(view_.source, L"kept");
  EXPECT_EQ(key_.ValueCount(), 0u);
}

TEST_F(ProcedureCatalogueTest, MissingNameGivesAnEmptyLine) {
  key_.SetText(L"BrojProcedura", L"3");
  key_.SetText(L"Procedura1", L"Prva");
  key_.SetText(L"Procedura3", L"Treca");
  catalogue_.LoadProcedureList();
  EXPECT_EQ(catalogue_.ProcedureCount(), 3);
  EXPECT_EQ(view_.lines, (std::vector<std::wstring>{kPlaceholderLine, L"Prva", L"", L"Treca"}));
}

TEST_F(ProcedureCatalogueTest, CountKeepsItsLow16Bits) {
  const std::pair<const wchar_t*, std::int16_t> cases[] = {
      {L"65537", 1}, {L"32768", -32768}, {L"-1", -1}, {L"$10002", 2}, {L"junk", 0}};
  for (const auto& [stored, count] : cases) {
    key_.SetText(L"BrojProcedura", stored);
    catalogue_.LoadProcedureList();
    EXPECT_EQ(catalogue_.ProcedureCount(), count) << testing::PrintToString(std::wstring(stored));
    EXPECT_EQ(view_.lines.size(), static_cast<std::size_t>(count > 0 ? count + 1 : 1));
  }
}

TEST_F(ProcedureCatalogueTest, LoadSelectedShowsStoredValuesAndOnlyOneMeansOn) {
  key_.SetText(L"BrojProcedura", L"2");
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"D:\\b.gdb", L"1", L"0");
  StoreProcedure(2, L"Druga", L"C:\\c.gdb", L"D:\\d.gdb", L"2", L"$1");
  catalogue_.LoadProcedureList();

  view_.SelectPosition(1);
  catalogue_.LoadSelectedProcedure();
  EXPECT_EQ(view_.source, L"C:\\a.gdb");
  EXPECT_EQ(view_.destination, L"D:\\b.gdb");
  EXPECT_TRUE(view_.overwrite);
  EXPECT_FALSE(view_.createFolder);
  EXPECT_EQ(view_.boxChanges, 1);

  view_.SelectPosition(2);
  catalogue_.LoadSelectedProcedure();
  EXPECT_FALSE(view_.overwrite);
  EXPECT_TRUE(view_.createFolder);
  EXPECT_EQ(view_.boxChanges, 3);
}

TEST_F(ProcedureCatalogueTest, PlaceholderEmptiesThePathsAndClearsTheBoxes) {
  view_.source = L"a";
  view_.destination = L"b";
  catalogue_.LoadProcedureList();
  catalogue_.LoadSelectedProcedure();
  EXPECT_EQ(view_.source, L"");
  EXPECT_EQ(view_.destination, L"");
  EXPECT_FALSE(view_.overwrite);
  EXPECT_FALSE(view_.createFolder);
  EXPECT_EQ(view_.boxChanges, 2);

  view_.selected = -1;  // nothing selected reads the values of index -1
  key_.SetText(L"IzFajl-1", L"minus");
  catalogue_.LoadSelectedProcedure();
  EXPECT_EQ(view_.source, L"minus");
}

TEST_F(ProcedureCatalogueTest, RefusedPathEndsTheLoad) {
  key_.SetText(L"BrojProcedura", L"1");
  StoreProcedure(1, L"Prva", L"a|b", L"D:\\b.gdb", L"0", L"0");
  catalogue_.LoadProcedureList();
  view_.SelectPosition(1);
  view_.source = L"old source";
  view_.destination = L"old destination";
  try {
    catalogue_.LoadSelectedProcedure();
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.Text(), L"Invalid file name - a|b");
  }
  EXPECT_EQ(view_.source, L"old source");
  EXPECT_EQ(view_.destination, L"old destination");
  EXPECT_TRUE(view_.overwrite);
  EXPECT_TRUE(view_.createFolder);
}

TEST_F(ProcedureCatalogueTest, SaveWritesTheShownValuesAndDisablesSave) {
  key_.SetText(L"BrojProcedura", L"1");
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"D:\\b.gdb", L"1", L"1");
  catalogue_.LoadProcedureList();
  view_.SelectPosition(1);
  view_.source = L"C:\\new source.gdb";
  view_.destination = L"E:\\x\\y.gdb";
  view_.overwrite = false;
  view_.createFolder = true;
  view_.saveEnabled = true;

  catalogue_.SaveCurrentProcedure();

  EXPECT_EQ(key_.GetText(L"Procedura1"), L"Prva");
  EXPECT_EQ(key_.GetText(L"IzFajl1"), L"C:\\new source.gdb");
  EXPECT_EQ(key_.GetText(L"UFajl1"), L"E:\\x\\y.gdb");
  EXPECT_EQ(key_.GetText(L"PrepisiAkoPostoji1"), L"0");
  EXPECT_EQ(key_.GetText(L"KreirajDirektorijum1"), L"1");
  EXPECT_FALSE(view_.saveEnabled);
}

TEST_F(ProcedureCatalogueTest, SaveOnThePlaceholderDoesNothing) {
  catalogue_.LoadProcedureList();
  view_.saveEnabled = true;
  catalogue_.SaveCurrentProcedure();
  EXPECT_FALSE(key_.SectionExists());
  EXPECT_TRUE(view_.saveEnabled);
}

TEST_F(ProcedureCatalogueTest, CancelledOrBlankNewChangesNothingAndLeavesNoGap) {
  key_.SetText(L"BrojProcedura", L"1");
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"D:\\b.gdb", L"1", L"1");
  catalogue_.LoadProcedureList();
  const DWORD valuesBefore = key_.ValueCount();

  dialogs_.Cancel().Type(L" \t ");
  EXPECT_FALSE(catalogue_.AddProcedure());
  EXPECT_FALSE(catalogue_.AddProcedure());
  EXPECT_EQ(catalogue_.ProcedureCount(), 1);
  EXPECT_EQ(view_.lines.size(), 2u);
  EXPECT_EQ(key_.ValueCount(), valuesBefore);
  EXPECT_EQ(dialogs_.shown, (std::vector<Shown>{Shown::Prompt(kAddCaption, L"Procedura:"),
                                                Shown::Prompt(kAddCaption, L"Procedura:")}));

  dialogs_.Type(L"Druga");
  EXPECT_TRUE(catalogue_.AddProcedure());
  EXPECT_EQ(catalogue_.ProcedureCount(), 2);
  EXPECT_EQ(key_.GetText(L"Procedura2"), L"Druga");
  EXPECT_EQ(key_.GetText(L"BrojProcedura"), L"2");
}

TEST_F(ProcedureCatalogueTest, NewStoresDefaultsAndKeepsTheNameAsTyped) {
  catalogue_.LoadProcedureList();
  view_.overwrite = false;
  view_.createFolder = false;
  view_.saveEnabled = true;
  dialogs_.Type(L"  Baza dana  ");

  EXPECT_TRUE(catalogue_.AddProcedure());

  EXPECT_EQ(view_.lines, (std::vector<std::wstring>{kPlaceholderLine, L"  Baza dana  "}));
  EXPECT_EQ(view_.selected, 1);
  EXPECT_EQ(view_.source, L"Fajl1 procedure 1");
  EXPECT_EQ(view_.destination, L"Fajl2 procedure 1");
  EXPECT_TRUE(view_.overwrite);
  EXPECT_TRUE(view_.createFolder);
  EXPECT_EQ(view_.boxChanges, 2);
  EXPECT_FALSE(view_.saveEnabled);
  EXPECT_EQ(key_.GetText(L"Procedura1"), L"  Baza dana  ");
  EXPECT_EQ(key_.GetText(L"IzFajl1"), L"Fajl1 procedure 1");
  EXPECT_EQ(key_.GetText(L"UFajl1"), L"Fajl2 procedure 1");
  EXPECT_EQ(key_.GetText(L"PrepisiAkoPostoji1"), L"1");
  EXPECT_EQ(key_.GetText(L"KreirajDirektorijum1"), L"1");
  EXPECT_EQ(key_.GetText(L"BrojProcedura"), L"1");
}

TEST_F(ProcedureCatalogueTest, TenthProcedureNamesItsValuesWithTwoDigits) {
  key_.SetText(L"BrojProcedura", L"9");
  catalogue_.LoadProcedureList();
  dialogs_.Type(L"Deseta");
  ASSERT_TRUE(catalogue_.AddProcedure());
  for (const wchar_t* name : {L"Procedura10", L"IzFajl10", L"UFajl10", L"PrepisiAkoPostoji10",
                              L"KreirajDirektorijum10"}) {
    EXPECT_TRUE(key_.Has(name)) << testing::PrintToString(std::wstring(name));
  }
  EXPECT_EQ(key_.GetText(L"IzFajl10"), L"Fajl1 procedure 10");
  EXPECT_EQ(key_.ValueCount(), 6u);
}

TEST_F(ProcedureCatalogueTest, NewAtTheLimitShowsAnErrorAndChangesNothing) {
  key_.SetText(L"BrojProcedura", L"32767");
  // A full list of 32767 names is not needed to test the limit: the count alone decides.
  catalogue_.LoadProcedureList();
  ASSERT_EQ(catalogue_.ProcedureCount(), 32767);
  const auto lines = view_.lines.size();

  EXPECT_FALSE(catalogue_.AddProcedure());

  EXPECT_EQ(dialogs_.shown,
            std::vector<Shown>{Shown::Error(L"Dostignut je najveci broj procedura!")});
  EXPECT_EQ(catalogue_.ProcedureCount(), 32767);
  EXPECT_EQ(view_.lines.size(), lines);
  EXPECT_EQ(key_.GetText(L"BrojProcedura"), L"32767");
}

TEST_F(ProcedureCatalogueTest, NewAfterANegativeCountCreatesTheFirstProcedure) {
  key_.SetText(L"BrojProcedura", L"-5");
  catalogue_.LoadProcedureList();
  dialogs_.Type(L"Prva");
  EXPECT_TRUE(catalogue_.AddProcedure());
  EXPECT_EQ(catalogue_.ProcedureCount(), 1);
  EXPECT_EQ(view_.selected, 1);
  EXPECT_EQ(key_.GetText(L"Procedura1"), L"Prva");
  EXPECT_EQ(key_.GetText(L"BrojProcedura"), L"1");
}

TEST_F(ProcedureCatalogueTest, RenameToTheSameTextOrCancelledWritesNothing) {
  key_.SetText(L"BrojProcedura", L"1");
  key_.SetText(L"Procedura1", L"Prva");
  catalogue_.LoadProcedureList();
  view_.SelectPosition(1);

  dialogs_.Type(L"Prva").Cancel();
  catalogue_.RenameProcedure();
  catalogue_.RenameProcedure();

  EXPECT_EQ(key_.ValueCount(), 2u);
  EXPECT_EQ(key_.GetText(L"Procedura1"), L"Prva");
  EXPECT_EQ(dialogs_.shown,
            (std::vector<Shown>{Shown::Prompt(kRenameCaption, L"Procedura:", L"Prva"),
                                Shown::Prompt(kRenameCaption, L"Procedura:", L"Prva")}));
}

TEST_F(ProcedureCatalogueTest, RenameStoresTheNameReloadsTheListAndKeepsTheSelection) {
  key_.SetText(L"BrojProcedura", L"2");
  StoreProcedure(1, L"Prva", L"C:\\a.gdb", L"D:\\b.gdb", L"1", L"1");
  StoreProcedure(2, L"Druga", L"C:\\c.gdb", L"D:\\d.gdb", L"1", L"1");
  catalogue_.LoadProcedureList();
  view_.SelectPosition(2);
  view_.source = L"unsaved";

  dialogs_.Type(L"druga");  // differs only in case
  catalogue_.RenameProcedure();

  EXPECT_EQ(key_.GetText(L"Procedura2"), L"druga");
  EXPECT_EQ(view_.lines, (std::vector<std::wstring>{kPlaceholderLine, L"Prva", L"druga"}));
  EXPECT_EQ(view_.selected, 2);
  EXPECT_EQ(view_.source, L"unsaved");

  dialogs_.Type(L"");
  catalogue_.RenameProcedure();
  EXPECT_EQ(key_.GetText(L"Procedura2"), L"");
  EXPECT_EQ(view_.lines[2], L"");
}

}  // namespace
}  // namespace kalvendo
