/*
 * Checks how a procedure is found by its name and how stored procedures are read into copy
 * requests. Positions count from 1 in both, so the position of a match is of the kind Load takes.
 */
#include "unattended/ProcedureByName.h"

#include <gtest/gtest.h>

#include "support/ScratchKey.h"
#include "support/TempFolder.h"
#include "win/Error.h"

namespace kalvendo {

// Kept in the namespace of NameMatch, where googletest looks for it.
void PrintTo(const NameMatch& match, std::ostream* out) {
  *out << "kind " << static_cast<int>(match.kind) << " at " << match.position;
}

namespace {

using Kind = NameMatch::Kind;
using test::ScratchKey;
using test::TempFolder;

TEST(FindByNameTest, MatchesTheListedNameWithTheLetterCaseIgnored) {
  // The empty name still takes up position 2, so "Šifarnik" is 3. "Nedeljna" matches entries 4 and
  // 5, and the exact spelling of 4 doesn't decide it: the answer is kSeveral with -1. Blanks
  // count, which separates entry 6 from entry 1.
  const std::vector<std::wstring> names = {
      L"Dnevna baza", L"", L"Šifarnik", L"Nedeljna", L"NEDELJNA", L"dnevna baza ",
  };
  const struct {
    std::wstring name;
    NameMatch expected;
  } cases[] = {
      {L"Dnevna baza", {Kind::kOne, 1}},    {L"dNEVNA BAZA", {Kind::kOne, 1}},
      {L"dnevna baza ", {Kind::kOne, 6}},   {L"šIFARNIK", {Kind::kOne, 3}},
      {L"Nedeljna", {Kind::kSeveral, -1}},  {L"Dnevna", {Kind::kNone, -1}},
      {L"Dnevna  baza", {Kind::kNone, -1}},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_EQ(FindByName(names, name), expected);
  }
}

TEST(StoredProceduresTest, AStoreNeverWrittenIsListedEmptyAndStaysUnwritten) {
  const ScratchKey key;
  EXPECT_TRUE(StoredProcedures(key.Path()).Names().empty());
  // Reading must not create the key as a side effect.
  EXPECT_FALSE(key.PathExists());
}

TEST(StoredProceduresTest, LoadsThePathsAsTheWindowsPathFieldsGiveThemToACopy) {
  const ScratchKey key;
  const TempFolder temp;
  key.SetText(L"BrojProcedura", L"2");
  key.SetText(L"Procedura1", L"Navodnici");
  key.SetText(L"IzFajl1", L"\"" + temp.Path() + L"baza.gdb\"");
  key.SetText(L"UFajl1", temp.Path() + L"sa razmakom\\kopija.gdb");
  key.SetText(L"PrepisiAkoPostoji1", L"1");
  key.SetText(L"KreirajDirektorijum1", L"0");
  key.SetText(L"Procedura2", L"Zagrade");
  key.SetText(L"IzFajl2", temp.Path() + L"baza[1].gdb");
  // The constructor accepts the store although the second path is one that Load refuses, so a bad
  // path doesn't keep the other procedures from being listed or loaded.
  const StoredProcedures procedures(key.Path());

  EXPECT_EQ(procedures.Names(), (std::vector<std::wstring>{L"Navodnici", L"Zagrade"}));
  const CopyRequest first = procedures.Load(1);
  // The quotation marks around the stored path are gone.
  EXPECT_EQ(first.source, temp.Path() + L"baza.gdb");
  EXPECT_EQ(first.destination, temp.Path() + L"sa razmakom\\kopija.gdb");
  EXPECT_TRUE(first.overwrite);
  EXPECT_FALSE(first.createFolder);

  try {
    procedures.Load(2);
    ADD_FAILURE() << "a path the window refuses was loaded";
  } catch (const Error& error) {
    EXPECT_EQ(error.Text(), L"Invalid file name - " + temp.Path() + L"baza[1].gdb");
  }
}

}  // namespace
}  // namespace kalvendo
