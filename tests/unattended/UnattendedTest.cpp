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

TEST(UnattendedTest, ALogThatNamesTheSourceOrTheDestinationIsNotWritten) {
  const ScratchKey key;
  const TempFolder temp;
  key.SetText(L"BrojProcedura", L"1");
  key.SetText(L"Procedura1", L"Dnevna");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", temp / L"kopija.gdb");
  key.SetText(L"PrepisiAkoPostoji1", L"1");
  ASSERT_TRUE(::CreateDirectoryW((temp / L"sub").c_str(), nullptr));
  const struct {
    const char* what;
    std::wstring log;
    bool sourceThere;
    ExitCode code;
  } cases[] = {
      {"the destination", temp / L"kopija.gdb", true, ExitCode::kLogNotWritten},
      {"the destination in capitals", temp / L"KOPIJA.GDB", true, ExitCode::kLogNotWritten},
      {"the destination through a folder", temp / L"sub\\..\\kopija.gdb", true,
       ExitCode::kLogNotWritten},
      {"the source", temp / L"baza.gdb", true, ExitCode::kLogNotWritten},
      // The line would make a source, which the next run would copy.
      {"a source that is missing", temp / L"baza.gdb", false, ExitCode::kSourceMissing},
  };
  for (const auto& [what, log, sourceThere, code] : cases) {
    SCOPED_TRACE(what);
    ::DeleteFileW((temp / L"kopija.gdb").c_str());
    ::DeleteFileW((temp / L"baza.gdb").c_str());
    if (sourceThere) WriteBytes(temp / L"baza.gdb", "data");
    RecordedOutput output;
    EXPECT_EQ(RunCommandLine({L"/copy", L"Dnevna", L"/log", log}, key.Path(), output), code);
    ASSERT_EQ(output.lines.size(), 2u);
    EXPECT_EQ(output.lines[1], L"Upis u dnevnik \"" + log + L"\" nije uspeo!");
    if (sourceThere) {
      EXPECT_EQ(ReadBytes(temp / L"baza.gdb"), "data");
      EXPECT_EQ(ReadBytes(temp / L"kopija.gdb"), "data");
    } else {
      EXPECT_EQ(::GetFileAttributesW((temp / L"baza.gdb").c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
}

}  // namespace
}  // namespace kalvendo
