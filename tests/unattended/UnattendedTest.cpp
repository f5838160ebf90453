#include "unattended/Unattended.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/Links.h"
#include "support/ScratchKey.h"
#include "support/TempFolder.h"
#include "win/Handles.h"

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
      {"a source that is missing, in capitals", temp / L"BAZA.GDB", false,
       ExitCode::kSourceMissing},
      {"another name of the source", temp / L"druga.gdb", true, ExitCode::kLogNotWritten},
  };
  for (const auto& [what, log, sourceThere, code] : cases) {
    SCOPED_TRACE(what);
    ::DeleteFileW((temp / L"kopija.gdb").c_str());
    ::DeleteFileW((temp / L"druga.gdb").c_str());
    ::DeleteFileW((temp / L"baza.gdb").c_str());
    if (sourceThere) {
      WriteBytes(temp / L"baza.gdb", "data");
      ASSERT_TRUE(
          ::CreateHardLinkW((temp / L"druga.gdb").c_str(), (temp / L"baza.gdb").c_str(), nullptr));
    }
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

TEST(UnattendedTest, ALogIsNeverWrittenIntoTheSourceWhileItIsWrittenOrWhereItsLinkLeads) {
  // Another name of a source that a database server writes while the run copies and logs: its
  // size and times move between any two looks, its identity does not. And a source that is a link
  // to a file that is not there, the log naming that file: the log would become the source.
  const ScratchKey key;
  const TempFolder temp;
  key.SetText(L"BrojProcedura", L"2");
  key.SetText(L"Procedura1", L"Pisana");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", temp / L"kopija.gdb");
  key.SetText(L"PrepisiAkoPostoji1", L"1");
  key.SetText(L"Procedura2", L"Veza");
  key.SetText(L"IzFajl2", temp / L"veza.gdb");
  key.SetText(L"UFajl2", temp / L"kopija2.gdb");
  WriteBytes(temp / L"baza.gdb", std::string(1 << 20, 'd'));
  ASSERT_TRUE(
      ::CreateHardLinkW((temp / L"druga.gdb").c_str(), (temp / L"baza.gdb").c_str(), nullptr));
  {
    std::jthread server([&](const std::stop_token& stop) {
      const UniqueHandle file =
          OwnFileHandle(::CreateFileW((temp / L"baza.gdb").c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
      // Its size goes up and down by a byte, so no two looks see the same file.
      for (LONGLONG round = 0; !stop.stop_requested(); ++round) {
        LARGE_INTEGER end{};
        end.QuadPart = (1 << 20) + round % 2;
        ::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file.get());
      }
    });
    for (int run = 0; run < 5; ++run) {
      RecordedOutput output;
      RunCommandLine({L"/copy", L"Pisana", L"/log", temp / L"druga.gdb"}, key.Path(), output);
      EXPECT_EQ(output.lines.size(), 2u) << "run " << run << ": the log was written";
    }
  }
  EXPECT_EQ(ReadBytes(temp / L"baza.gdb").find("Pisana"), std::string::npos)
      << "a line went into it";

  const test::SymbolicLink link(temp / L"veza.gdb", temp / L"cilj.gdb", false);
  ASSERT_TRUE(link.Made());
  RecordedOutput output;
  EXPECT_EQ(RunCommandLine({L"/copy", L"Veza", L"/log", temp / L"cilj.gdb"}, key.Path(), output),
            ExitCode::kSourceMissing);
  EXPECT_EQ(output.lines.size(), 2u);
  EXPECT_FALSE(test::Exists(temp / L"cilj.gdb")) << "the log was made where the source leads";
}

// Writes into the file from a thread of its own, its size going up and down by a byte without a
// pause, as a busy database server writes, for `duration` or until the object goes.
class Writer {
 public:
  Writer(const std::wstring& path, std::chrono::milliseconds duration)
      : thread_([path, duration](const std::stop_token& stop) {
          const UniqueHandle file = OwnFileHandle(::CreateFileW(
              path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
              nullptr, OPEN_EXISTING, 0, nullptr));
          const auto end = std::chrono::steady_clock::now() + duration;
          LARGE_INTEGER size{};
          ::GetFileSizeEx(file.get(), &size);
          for (LONGLONG round = 0; !stop.stop_requested() && std::chrono::steady_clock::now() < end;
               ++round) {
            LARGE_INTEGER at{};
            at.QuadPart = size.QuadPart + round % 2;
            ::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN);
            ::SetEndOfFile(file.get());
          }
          // It ends with the file as it began, plus its last word.
          ::SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN);
          ::SetEndOfFile(file.get());
          DWORD written = 0;
          ::WriteFile(file.get(), "end", 3, &written, nullptr);
        }) {}

 private:
  std::jthread thread_;
};

TEST(UnattendedTest, ACopyWhoseSourceIsWrittenIsTriedAgainOnceTheSourceIsStill) {
  // A server that writes for two seconds and stops: the copy is tried again once the source has
  // been still for a second, and gets the final bytes. One that never stops: every try finds the
  // source changed, and the run ends as one try would, the old copy whole; the console and the
  // log say after how many tries.
  const ScratchKey key;
  const TempFolder temp;
  key.SetText(L"BrojProcedura", L"1");
  key.SetText(L"Procedura1", L"Baza");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", temp / L"kopija.gdb");
  key.SetText(L"PrepisiAkoPostoji1", L"1");
  const std::string data(4 << 20, 'd');
  const std::wstring log = temp / L"kalvendo.log";
  {
    WriteBytes(temp / L"baza.gdb", data);
    WriteBytes(temp / L"kopija.gdb", "old copy");
    const Writer writer(temp / L"baza.gdb", std::chrono::seconds(2));
    RecordedOutput output;
    EXPECT_EQ(
        RunCommandLine({L"/copy", L"Baza", L"/retry", L"5", L"/wait", L"1"}, key.Path(), output),
        ExitCode::kDone);
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_TRUE(output.lines[0].starts_with(L"Kopiranje ja zavrseno! (after "))
        << testing::PrintToString(output.lines[0]);
  }
  EXPECT_EQ(ReadBytes(temp / L"kopija.gdb"), data + "end");
  {
    WriteBytes(temp / L"kopija.gdb", "old copy");
    const Writer writer(temp / L"baza.gdb", std::chrono::minutes(5));
    RecordedOutput output;
    EXPECT_EQ(RunCommandLine({L"/copy", L"Baza", L"/retry", L"2", L"/wait", L"1", L"/log", log},
                             key.Path(), output),
              ExitCode::kCopyFailed);
    EXPECT_EQ(output.lines,
              std::vector<std::wstring>{L"Greska u kopiranju fajla! (after 3 tries)"});
  }
  EXPECT_EQ(ReadBytes(temp / L"kopija.gdb"), "old copy");
  const std::string line = ReadBytes(log);
  EXPECT_NE(line.find("\tBaza\tsource-changed\tGreska u kopiranju fajla! (after 3 tries)\r\n"),
            std::string::npos)
      << line;
}

TEST(UnattendedTest, TheVersionsKeptAreTheProceduresUnlessTheCommandSaysOtherwise) {
  const ScratchKey key;
  const TempFolder temp;
  key.SetText(L"BrojProcedura", L"1");
  key.SetText(L"Procedura1", L"Baza");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", temp / L"kopija.gdb");
  key.SetText(L"PrepisiAkoPostoji1", L"1");
  key.SetText(L"Verzije1", L"1");
  const auto versions = [&] {
    std::vector<std::string> data;
    for (const auto& name : temp.Names()) {
      if (name.starts_with(L"kopija 2")) data.push_back(ReadBytes(temp / name));
    }
    return data;
  };
  const struct {
    std::vector<std::wstring> keep;
    std::vector<std::string> versions;  // afterwards, oldest first
  } runs[] = {
      {{}, {}},                        // the first copy replaces nothing
      {{}, {"1"}},                     // the stored count, 1
      {{L"/keep", L"3"}, {"1", "2"}},  // three, for this run
      {{}, {"3"}},                     // one again: the oldest go
      {{L"/keep", L"0"}, {"3"}},       // none kept, none touched
  };
  int run = 0;
  for (const auto& [keep, expected] : runs) {
    ++run;
    SCOPED_TRACE("run " + std::to_string(run));
    WriteBytes(temp / L"baza.gdb", std::to_string(run));
    std::vector<std::wstring> arguments = {L"/copy", L"Baza"};
    arguments.insert(arguments.end(), keep.begin(), keep.end());
    RecordedOutput output;
    EXPECT_EQ(RunCommandLine(arguments, key.Path(), output), ExitCode::kDone);
    EXPECT_EQ(versions(), expected);
  }
}

TEST(UnattendedTest, ABareDestinationNameHasNoFolderToCopyInto) {
  // A task starts in C:\Windows\System32: a bare name is not taken below it, nor below any other
  // current folder.
  const ScratchKey key;
  const TempFolder temp;
  WriteBytes(temp / L"baza.gdb", "data");
  key.SetText(L"BrojProcedura", L"2");
  key.SetText(L"Procedura1", L"Bez");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", L"kopija.gdb");
  key.SetText(L"KreirajDirektorijum1", L"0");
  key.SetText(L"Procedura2", L"Sa");
  key.SetText(L"IzFajl2", temp / L"baza.gdb");
  key.SetText(L"UFajl2", L"kopija.gdb");
  key.SetText(L"KreirajDirektorijum2", L"1");
  test::CurrentFolder current(temp.Path());
  RecordedOutput output;
  EXPECT_EQ(RunCommandLine({L"/copy", L"Bez"}, key.Path(), output), ExitCode::kFolderMissing);
  EXPECT_EQ(RunCommandLine({L"/copy", L"Sa"}, key.Path(), output), ExitCode::kCopyFailed);
  EXPECT_EQ(temp.Names(), std::vector<std::wstring>{L"baza.gdb"});
}

TEST(UnattendedTest, AStoredPathWithATabNamesThePathStoredAndNoOtherFile) {
  // A blank or a tab ends a path field's first word: the path is read back whole all the same, and
  // the file named by its part before the tab is not touched.
  const ScratchKey key;
  const TempFolder temp;
  WriteBytes(temp / L"baza.gdb", "new data");
  WriteBytes(temp / L"a", "somebody's data");
  WriteBytes(temp / L"s", "somebody else's data");
  key.SetText(L"BrojProcedura", L"2");
  key.SetText(L"Procedura1", L"Odrediste");
  key.SetText(L"IzFajl1", temp / L"baza.gdb");
  key.SetText(L"UFajl1", temp / L"a\tb.bin");
  key.SetText(L"PrepisiAkoPostoji1", L"1");
  key.SetText(L"Procedura2", L"Izvor");
  key.SetText(L"IzFajl2", temp / L"s\tx.bin");
  key.SetText(L"UFajl2", temp / L"kopija.gdb");
  // Windows refuses a tab in a name, Linux takes it: the copy ends as a plain copy to that name.
  const bool plain =
      ::CopyFileW((temp / L"baza.gdb").c_str(), (temp / L"twin\tb.bin").c_str(), FALSE);
  RecordedOutput output;
  EXPECT_EQ(RunCommandLine({L"/copy", L"Odrediste"}, key.Path(), output),
            plain ? ExitCode::kDone : ExitCode::kCopyFailed);
  EXPECT_EQ(ReadBytes(temp / L"a"), "somebody's data");
  if (plain) {
    EXPECT_EQ(ReadBytes(temp / L"a\tb.bin"), "new data");
  }
  EXPECT_EQ(RunCommandLine({L"/copy", L"Izvor"}, key.Path(), output), ExitCode::kSourceMissing);
  EXPECT_FALSE(test::Exists(temp / L"kopija.gdb")) << "another file was copied";
}

}  // namespace
}  // namespace kalvendo
