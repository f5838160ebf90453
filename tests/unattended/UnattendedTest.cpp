#include "unattended/Unattended.h"

#include <gtest/gtest.h>

#include "support/ScratchKey.h"
#include "support/TempFolder.h"

namespace kalvendo {
namespace {

using test::ReadBytes;
using test::ScratchKey;
using test::TempFolder;
using test::WriteBytes;

class RecordedOutput : public TextOutput {
 public:
  void WriteLine(const std::wstring& line) override { lines.push_back(line); }
  std::vector<std::wstring> lines;
};

TEST(UnattendedTest, ALogThatCannotBeWrittenGivesItsCodeOnlyInPlaceOfSuccess) {
  const ScratchKey key;
  const TempFolder temp;
  WriteBytes(temp / L"baza.gdb", "data");
  key.SetText(L"BrojProcedura", L"1");
  key.SetText(L"Procedura1", L"Dnevna");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", temp / L"kopija.gdb");
  key.SetText(L"PrepisiAkoPostoji1", L"0");
  const std::wstring& unwritable = temp.Path();
  const std::wstring logFailed = L"Upis u dnevnik \"" + unwritable + L"\" nije uspeo!";

  RecordedOutput first;
  EXPECT_EQ(RunCommandLine({L"/copy", L"dnevna", L"/log", unwritable}, key.Path(), first),
            ExitCode::kLogNotWritten);
  EXPECT_EQ(first.lines, (std::vector<std::wstring>{L"Kopiranje ja zavrseno!", logFailed}));
  EXPECT_EQ(ReadBytes(temp / L"kopija.gdb"), "data");

  // The second run is refused, since the copy exists now: the refusal's code wins.
  RecordedOutput second;
  EXPECT_EQ(RunCommandLine({L"/copy", L"dnevna", L"/log", unwritable}, key.Path(), second),
            ExitCode::kDestinationExists);
  EXPECT_EQ(second.lines,
            (std::vector<std::wstring>{
                L"Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!", logFailed}));
}

}  // namespace
}  // namespace kalvendo
