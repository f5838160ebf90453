#include "copy/CopyRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "CopyFixtures.h"
#include "copy/CopyNames.h"
#include "copy/DestinationMutex.h"
#include "support/FakeDialogs.h"
#include "support/FakeRunIndicators.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"
#include "win/FileSystem.h"
#include "win/Handles.h"

namespace kalvendo {
namespace {

using test::CopyProcess;
using test::CurrentFolder;
using test::Exists;
using test::FakeDialogs;
using test::FakeRunIndicators;
using test::LastWriteTime;
using test::Quoted;
using test::ReadBytes;
using test::Shown;
using test::SymbolicLink;
using test::TempFolder;
using test::WriteBytes;

constexpr wchar_t kSourceMissing[] = L"Fajl koji zelite da kopirate ne postoji!";
constexpr wchar_t kDestinationExists[] =
    L"Fajl koji zelite da prepisete postoji. Kopiranje nije dozvoljeno!";
constexpr wchar_t kFolderMissing[] =
    L"Direktorijum u koji se fajl kopira ne postoji. Kopiranje nije moguce!";
constexpr wchar_t kCopyFailed[] = L"Greska u kopiranju fajla!";

const std::vector<std::wstring> kCopyStarts = {L"DisableCopy", L"StartAnimation",
                                               L"SetStatusText Kopiranje fajla je u toku ...",
                                               L"ProcessWaitingMessages"};

std::vector<std::wstring> Then(std::vector<std::wstring> first,
                               const std::vector<std::wstring>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

const std::vector<std::wstring> kFailedBeforeCopy = {L"StopAnimation", L"box", L"ClearStatusText",
                                                     L"EnableCopy"};
// Input given while the copy held the window is dropped before anything else happens.
const std::vector<std::wstring> kCopied = Then(kCopyStarts, {L"DiscardInput"});
const std::vector<std::wstring> kSucceeded =
    Then(kCopied,
         {L"StopAnimation", L"SetStatusText Kopiranje fajla je zavrseno", L"box", L"EnableCopy"});
const std::vector<std::wstring> kFailed = Then(kCopied, kFailedBeforeCopy);

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens a file the way another program would that shares it with nobody.
UniqueHandle HoldWithoutSharing(const std::wstring& path) {
  UniqueHandle file = OwnFileHandle(
      ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file) << "cannot hold the file open";
  return file;
}

class CopyRunTest : public testing::Test {
 protected:
  // A source in the test folder and a view that copies it to "copy.gdb" beside it, with both
  // options off.
  CopyRunTest() {
    WriteBytes(source_, "new data");
    request_.source = source_;
    request_.destination = destination_;
    request_.overwrite = false;
    request_.createFolder = false;
  }

  void Run() { outcome_ = RunCopy(request_, indicators_, dialogs_).outcome; }

  // Forgets what earlier runs showed, for a test of several runs.
  void StartOver() {
    dialogs_ = FakeDialogs();
    indicators_ = FakeRunIndicators(&dialogs_);
  }

  // The run ended at a check with this error. (What the window sees of each way a run ends is
  // the test TheWindowSeesEachWayARunEnds.)
  void ExpectRefused(CopyOutcome outcome, const std::wstring& text) {
    EXPECT_EQ(outcome_, outcome);
    EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Error(text)});
  }

  // The run ended with the copy error and left the window ready for the next run.
  void ExpectFailed(CopyOutcome outcome = CopyOutcome::kFailed) {
    EXPECT_EQ(outcome_, outcome);
    EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Error(kCopyFailed)});
    EXPECT_EQ(indicators_.statusText, L"");
    EXPECT_TRUE(indicators_.copyEnabled);
    EXPECT_FALSE(indicators_.animationRunning);
  }

  void ExpectSucceeded() {
    EXPECT_EQ(outcome_, CopyOutcome::kCopied);
    EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Information(L"Kopiranje ja zavrseno!")});
    EXPECT_EQ(indicators_.statusText, L"Kopiranje fajla je zavrseno");
    EXPECT_TRUE(indicators_.copyEnabled);
    EXPECT_FALSE(indicators_.animationRunning);
  }

  TempFolder temp_;
  const std::wstring source_ = temp_ / L"source.gdb";
  const std::wstring destination_ = temp_ / L"copy.gdb";
  CopyRequest request_;
  FakeDialogs dialogs_;
  FakeRunIndicators indicators_{&dialogs_};
  std::optional<CopyOutcome> outcome_;
};

TEST_F(CopyRunTest, TheWindowSeesEachWayARunEnds) {
  // The one place the order of what the run asks of the window is told: a check refuses and
  // touches nothing; a copy disables Copy, shows the animation and the status text, lets waiting
  // messages through, drops what the user gave while it copied, stops the animation before its
  // box and enables Copy after it, on success, on failure and when something throws.
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::wstring> calls;
  } endings[] = {
      {"refused", [&] { request_.source = temp_ / L"nema.gdb"; }, {}},
      {"copied", [] {}, kSucceeded},
      {"failed", [&] { ASSERT_TRUE(::CreateDirectoryW(destination_.c_str(), nullptr)); }, kFailed},
      {"thrown", [&] { indicators_.onWaitingMessages = [] { throw 42; }; },
       Then(kCopyStarts, kFailedBeforeCopy)},
  };
  for (const auto& [what, arrange, calls] : endings) {
    SCOPED_TRACE(what);
    StartOver();
    ::RemoveDirectoryW(destination_.c_str());
    ::DeleteFileW(destination_.c_str());
    request_.source = source_;
    indicators_.onWaitingMessages = nullptr;
    arrange();
    Run();
    EXPECT_EQ(indicators_.calls, calls);
  }
}

TEST_F(CopyRunTest, KeepsTheLastWriteTimeAndAttributesOfAReadOnlySource) {
  {
    const UniqueHandle file = OwnFileHandle(::CreateFileW(source_.c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                                          nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    const FILETIME longAgo{0x12345678, 0x01c00000};
    ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &longAgo));
  }
  ASSERT_TRUE(::SetFileAttributesW(source_.c_str(), FILE_ATTRIBUTE_READONLY));
  Run();
  ExpectSucceeded();
  EXPECT_EQ(ReadBytes(destination_), "new data");
  EXPECT_EQ(LastWriteTime(destination_), LastWriteTime(source_));
  EXPECT_EQ(LastWriteTime(destination_), 0x01c0000012345678u);
  EXPECT_TRUE(::GetFileAttributesW(destination_.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"copy.gdb", L"source.gdb"}));
}

// Everything below `folder`: each file's path (relative, with "\\") and data, each folder's path
// with "<folder>".
std::map<std::wstring, std::string> Tree(const TempFolder& temp, const std::wstring& below = {}) {
  std::map<std::wstring, std::string> tree;
  for (const std::wstring& name : temp.Names(temp / below)) {
    const std::wstring path = below + name;
    if (IsFolder(temp / path)) {
      tree[path] = "<folder>";
      tree.merge(Tree(temp, path + L"\\"));
    } else {
      tree[path] = ReadBytes(temp / path);
    }
  }
  return tree;
}

TEST_F(CopyRunTest, EachCheckAndEachCopyLeavesTheFilesItShould) {
  // Each row: what the folder holds before, the procedure (paths below the folder, or as stored
  // where the row says so), how the run ends, and everything the folder holds after it.
  using Files = std::map<std::wstring, std::string>;
  const Files source = {{L"source.gdb", "new data"}};
  const auto with = [&](Files more) {
    more.insert(source.begin(), source.end());
    return more;
  };
  const struct Case {
    const char* what;
    Files before;
    std::wstring source;  // below the folder, or as stored when `fromCurrentFolder`
    std::wstring destination;
    bool overwrite;
    bool createFolder;
    CopyOutcome outcome;
    Files after;
    bool fromCurrentFolder = false;  // the paths as stored, taken from the folder as current
    bool sourceHeld = false;         // another program holds the source, sharing it with nobody
  } cases[] = {
      {"into an existing folder", source, L"source.gdb", L"copy.gdb", false, false,
       CopyOutcome::kCopied, with({{L"copy.gdb", "new data"}})},
      {"an existing destination, overwrite off", with({{L"copy.gdb", "old data"}}), L"source.gdb",
       L"copy.gdb", false, false, CopyOutcome::kDestinationExists,
       with({{L"copy.gdb", "old data"}})},
      {"an existing destination stored as a bare name, overwrite off",
       with({{L"copy.gdb", "old data"}}), L"source.gdb", L"copy.gdb", false, false,
       CopyOutcome::kDestinationExists, with({{L"copy.gdb", "old data"}}), true},
      {"an existing destination, overwrite on, replaced without a question",
       with({{L"copy.gdb", "old data that was longer"}}), L"source.gdb", L"copy.gdb", true, false,
       CopyOutcome::kCopied, with({{L"copy.gdb", "new data"}})},
      {"a missing folder, create folder off", source, L"source.gdb", L"a\\copy.gdb", false, false,
       CopyOutcome::kFolderMissing, source},
      {"two missing folder levels, create folder on", source, L"source.gdb", L"a\\b\\copy.gdb",
       false, true, CopyOutcome::kCopied,
       with({{L"a", "<folder>"}, {L"a\\b", "<folder>"}, {L"a\\b\\copy.gdb", "new data"}})},
      {"a destination that is a folder", with({{L"copy.gdb", "<folder>"}}), L"source.gdb",
       L"copy.gdb", false, false, CopyOutcome::kFailed, with({{L"copy.gdb", "<folder>"}})},
      {"a missing source, refused first", with({{L"folder", "<folder>"}}), L"missing.gdb",
       L"missing folder\\copy.gdb", false, false, CopyOutcome::kSourceMissing,
       with({{L"folder", "<folder>"}})},
      {"a source that is a folder", with({{L"folder", "<folder>"}}), L"folder",
       L"missing folder\\copy.gdb", false, false, CopyOutcome::kSourceMissing,
       with({{L"folder", "<folder>"}})},
      {"a source that is a folder, with its backslash", with({{L"folder", "<folder>"}}),
       L"folder\\", L"missing folder\\copy.gdb", false, false, CopyOutcome::kSourceMissing,
       with({{L"folder", "<folder>"}})},
      {"a new procedure's paths", source, L"Fajl1 procedure 1", L"Fajl2 procedure 1", false, false,
       CopyOutcome::kSourceMissing, source, true},
      {"the source held by another program", with({{L"copy.gdb", "old data that must survive"}}),
       L"source.gdb", L"copy.gdb", true, false, CopyOutcome::kSourceUnreadable,
       with({{L"copy.gdb", "old data that must survive"}}), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder temp;
    for (const auto& [path, data] : c.before) {
      if (data == "<folder>") {
        ASSERT_TRUE(::CreateDirectoryW((temp / path).c_str(), nullptr));
      } else {
        WriteBytes(temp / path, data);
      }
    }
    const std::optional<CurrentFolder> current =
        c.fromCurrentFolder ? std::make_optional<CurrentFolder>(temp.Path()) : std::nullopt;
    request_.source = c.fromCurrentFolder ? c.source : temp / c.source;
    request_.destination = c.fromCurrentFolder ? c.destination : temp / c.destination;
    request_.overwrite = c.overwrite;
    request_.createFolder = c.createFolder;
    StartOver();
    // The copy has no name of its own until it is whole.
    const bool destinationThere = Exists(request_.destination);
    indicators_.onWaitingMessages = [&] {
      EXPECT_EQ(Exists(request_.destination), destinationThere);
    };
    {
      const UniqueHandle held = c.sourceHeld ? HoldWithoutSharing(temp / c.source) : UniqueHandle();
      Run();
    }
    switch (c.outcome) {
      case CopyOutcome::kCopied:
        ExpectSucceeded();
        break;
      case CopyOutcome::kSourceMissing:
        ExpectRefused(c.outcome, kSourceMissing);
        break;
      case CopyOutcome::kDestinationExists:
        ExpectRefused(c.outcome, kDestinationExists);
        break;
      case CopyOutcome::kFolderMissing:
        ExpectRefused(c.outcome, kFolderMissing);
        break;
      default:
        ExpectFailed(c.outcome);
    }
    EXPECT_EQ(Tree(temp), c.after);
  }
}

TEST_F(CopyRunTest, AnyExceptionEndsInTheCopyError) {
  indicators_.onWaitingMessages = [] { throw 42; };
  Run();
  // It came before the copy: there was no copy during which input could have been given.
  ExpectFailed();
  EXPECT_FALSE(Exists(destination_));
}

TEST_F(CopyRunTest, ACopyWaitsForAnotherCopyOfTheSameDestination) {
  // Another copy on this computer (a scheduled one, say) holds the destination when this run
  // starts; it writes its own data and ends once this run is under way. This run waits for it,
  // then asks again whether the destination may be replaced.
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite on" : "overwrite off");
    ::DeleteFileW(destination_.c_str());
    StartOver();
    request_.overwrite = overwrite;
    test::Signal held;
    test::Signal goOn;
    std::thread other([&] {
      DestinationMutex lock(destination_);
      EXPECT_TRUE(lock.TryTake());
      held.Give();
      EXPECT_TRUE(goOn.Await());
      // Time enough for a run that did not wait to have copied.
      ::Sleep(200);
      WriteBytes(destination_, "the other copy's data");
    });
    EXPECT_TRUE(held.Await());
    indicators_.onWaitingMessages = [&] { goOn.Give(); };
    Run();
    other.join();
    if (overwrite) {
      ExpectSucceeded();
      EXPECT_EQ(ReadBytes(destination_), "new data");
    } else {
      EXPECT_EQ(outcome_, CopyOutcome::kDestinationExists);
      EXPECT_EQ(dialogs_.shown, std::vector<Shown>{Shown::Error(kDestinationExists)});
      EXPECT_EQ(ReadBytes(destination_), "the other copy's data");
    }
    EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"copy.gdb", L"source.gdb"}));
  }
}

TEST_F(CopyRunTest, CopyGoesWhereTheChecksLooked) {
  // Input handled while the run lets waiting messages through may change the fields; the copy
  // still goes to the destination that was checked.
  indicators_.onWaitingMessages = [&] { request_.destination = temp_ / L"other.gdb"; };
  Run();
  ExpectSucceeded();
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"copy.gdb", L"source.gdb"}));
}

TEST_F(CopyRunTest, DestinationOnAnotherVolumeBehindAFolderLinkWrittenWithASlash) {
  const auto otherVolume = test::OtherVolumeRoot();
  if (!otherVolume) GTEST_SKIP() << "no second volume known here";
  TempFolder other(*otherVolume);
  const SymbolicLink mnt(temp_ / L"mnt", other.Path(), true);
  ASSERT_TRUE(mnt.Made());
  request_.destination = temp_ / L"mnt/kopija.gdb";
  request_.overwrite = true;

  // First into a new file, then over the file that copy made.
  for (const std::string data : {"new data", "newer data"}) {
    SCOPED_TRACE(data);
    WriteBytes(source_, data);
    StartOver();
    Run();
    ExpectSucceeded();
    EXPECT_EQ(ReadBytes(other / L"kopija.gdb"), data);
    EXPECT_EQ(other.Names(), std::vector<std::wstring>{L"kopija.gdb"});
    EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"mnt", L"source.gdb"}));
  }
}

TEST_F(CopyRunTest, DestinationThatIsALinkToAFileStaysALinkAndTheFileGetsTheData) {
  const auto otherVolume = test::OtherVolumeRoot();
  TempFolder other = otherVolume ? TempFolder(*otherVolume) : TempFolder();
  const std::wstring file = other / L"baza.gdb";
  WriteBytes(file, "old data");
  const SymbolicLink link(destination_, file, false);
  ASSERT_TRUE(link.Made());
  request_.overwrite = true;
  Run();
  ExpectSucceeded();
  EXPECT_EQ(ReadBytes(file), "new data");
  // Still a link: what is written into the file shows through it.
  WriteBytes(file, "written later");
  EXPECT_EQ(ReadBytes(destination_), "written later");
  EXPECT_EQ(other.Names(), std::vector<std::wstring>{L"baza.gdb"});
  EXPECT_EQ(temp_.Names(), (std::vector<std::wstring>{L"copy.gdb", L"source.gdb"}));
}

TEST_F(CopyRunTest, DestinationLongerThan260CharactersIsCopiedAndReplaced) {
  std::wstring folder = temp_.Path();
  while (folder.size() < 280) folder += std::wstring(60, L'd') + L"\\";
  const std::wstring destination = folder + L"kopija.gdb";
  request_.destination = destination;
  request_.overwrite = true;
  request_.createFolder = true;

  for (const std::string data : {"new data", "newer data"}) {
    SCOPED_TRACE(data);
    WriteBytes(source_, data);
    StartOver();
    Run();
    ExpectSucceeded();
    EXPECT_EQ(ReadBytes(LongPathForm(destination)), data);
    EXPECT_EQ(temp_.Names(LongPathForm(folder)), std::vector<std::wstring>{L"kopija.gdb"});
  }
}

TEST_F(CopyRunTest, TheDestinationFolderIsThePathUpToItsLastBackslashOrColon) {
  // An empty folder is no folder, nor is the part before a stream's name ("baza.gdb:"); a relative
  // folder that exists is taken below the current folder. With create folder off such a folder is
  // missing; with it on, a chain that climbs to an empty path, or to "baza.gdb:", fails before
  // anything is made, and a folder of fewer than three characters counts as there.
  ASSERT_TRUE(::CreateDirectoryW((temp_ / L"sub").c_str(), nullptr));
  WriteBytes(temp_ / L"baza.gdb", "the file's own data");
  CurrentFolder current(temp_.Path());
  const std::wstring drive = temp_.Path().substr(0, 2);
  const struct {
    std::wstring destination;
    bool createFolder;
    CopyOutcome outcome;
    std::wstring lands;  // where the copy is, when it is made
  } cases[] = {
      {L"sub\\a.gdb", false, CopyOutcome::kCopied, temp_ / L"sub\\a.gdb"},
      {L"sub\\..\\sub\\c.gdb", false, CopyOutcome::kCopied, temp_ / L"sub\\c.gdb"},
      {drive + L"b.gdb", false, CopyOutcome::kCopied, temp_ / L"b.gdb"},
      {L"sub\\nova\\g.gdb", true, CopyOutcome::kCopied, temp_ / L"sub\\nova\\g.gdb"},
      {L"d.gdb", false, CopyOutcome::kFolderMissing, L""},
      {L"d.gdb", true, CopyOutcome::kFailed, L""},
      {L"nova\\e.gdb", false, CopyOutcome::kFolderMissing, L""},
      {L"nova\\e.gdb", true, CopyOutcome::kFailed, L""},
      {L"nova/dublja\\f.gdb", true, CopyOutcome::kFailed, L""},
      // "ab" is taken as there and not made; the copy into it fails.
      {L"ab\\h.gdb", true, CopyOutcome::kFailed, L""},
      {temp_ / L"baza.gdb:kopija", false, CopyOutcome::kFolderMissing, L""},
      {temp_ / L"baza.gdb:kopija", true, CopyOutcome::kFailed, L""},
      {temp_ / L"nema.gdb:kopija", true, CopyOutcome::kFailed, L""},
      {temp_ / L"nova\\baza.gdb:kopija", true, CopyOutcome::kFailed, L""},
  };
  request_.overwrite = true;
  for (const auto& [destination, createFolder, outcome, lands] : cases) {
    SCOPED_TRACE(testing::PrintToString(destination) + (createFolder ? ", create folder" : ""));
    StartOver();
    request_.destination = destination;
    request_.createFolder = createFolder;
    Run();
    switch (outcome) {
      case CopyOutcome::kCopied:
        ExpectSucceeded();
        EXPECT_EQ(ReadBytes(lands), "new data");
        break;
      case CopyOutcome::kFolderMissing:
        ExpectRefused(outcome, kFolderMissing);
        break;
      default:
        ExpectFailed();
        break;
    }
  }
  EXPECT_EQ(temp_.Names(),
            (std::vector<std::wstring>{L"b.gdb", L"baza.gdb", L"source.gdb", L"sub"}));
  EXPECT_EQ(temp_.Names(temp_ / L"sub\\"),
            (std::vector<std::wstring>{L"a.gdb", L"c.gdb", L"nova"}));
  EXPECT_EQ(ReadBytes(temp_ / L"baza.gdb"), "the file's own data");
}

TEST_F(CopyRunTest, CopyKilledPartWayKeepsTheOldFileAndLeavesNothingBehind) {
  // The temporary file is marked for deletion until it is whole: the system removes it with the
  // process that made it. With versions kept, the versions stay as they were too, and the next run
  // keeps the old file as one more.
  const std::wstring large = temp_ / L"large.gdb";
  test::WriteLargeFile(large, 512);
  for (const int versions : {0, 2}) {
    SCOPED_TRACE(std::to_string(versions) + " versions");
    TempFolder folder;
    const std::wstring destination = folder / L"kopija.gdb";
    std::vector<std::wstring> kept = {L"kopija.gdb"};
    if (versions) {
      WriteBytes(destination, "older data");
      WriteBytes(source_, "old data");
      ASSERT_EQ(test::CopyTo(source_, destination, versions), CopyOutcome::kCopied);
      kept = folder.Names();
      ASSERT_EQ(kept.size(), 3u) << "the copy, a version and their list";
    } else {
      WriteBytes(destination, "old data");
    }
    {
      CopyProcess copier(Quoted(large) + L" " + Quoted(destination) + L" " +
                         std::to_wstring(versions));
      ASSERT_TRUE(copier.Started());
      ASSERT_TRUE(test::Eventually([&] {
        for (const auto& name : folder.Names()) {
          if (name.starts_with(L"~kalvendo-") && name.ends_with(L".tmp") &&
              test::SizeOf(folder / name).value_or(0) > 0) {
            return true;
          }
        }
        return false;
      })) << "the copy made no temporary file";
      ASSERT_TRUE(copier.Kill()) << "the copy ended before it could be killed";
    }
    EXPECT_EQ(ReadBytes(destination), "old data");
    EXPECT_TRUE(test::Eventually([&] { return folder.Names() == kept; }))
        << testing::PrintToString(folder.Names());

    StartOver();
    WriteBytes(source_, "new data");
    request_.destination = destination;
    request_.overwrite = true;
    request_.keepVersions = versions;
    Run();
    ExpectSucceeded();
    EXPECT_EQ(ReadBytes(destination), "new data");
    EXPECT_EQ(folder.Names().size(), kept.size() + (versions ? 1 : 0))
        << testing::PrintToString(folder.Names());
  }
}

// A copy on this computer whose process has ended.
CopyMaker EndedCopy() {
  CopyProcess copier(L"--wait");
  return copier.Maker();
}

TEST_F(CopyRunTest, WhatADeadCopyLeftIsCleanedUpBeforeTheOverwriteRuleIsApplied) {
  // What a power cut or a kill leaves at each point of a copy (a copy that is killed while it
  // writes leaves its temporary file to the system), also a second kill in the next run's cleanup.
  // The old data comes back only where no later copy can have replaced it, and then the overwrite
  // rule governs it as the existing file it is. Nothing stays beside the destination but the old
  // file of a replace that went through: whether the name then held the whole copy is not known.
  const CopyMaker crashed = EndedCopy();
  const std::wstring temporary = TemporaryName(crashed, 1);
  const std::wstring backup = BackupName(crashed, 1, L"kopija.gdb");
  enum class Destination {
    kNone,            // no file of that name
    kOwn,             // a file of its own, with the data below
    kBackupsName,     // another name of the backup
    kTemporarysName,  // another name of the temporary file
  };
  const struct {
    const char* when;
    bool temporary;
    bool backup;
    Destination destination;
    const char* data;                  // kOwn: the destination's data
    const char* keptWithOverwriteOff;  // nullptr: copied all the same
    bool backupStays = false;
  } cases[] = {
      {"before the renames", true, false, Destination::kOwn, "old data", "old data"},
      {"between the renames", true, true, Destination::kNone, nullptr, "old data"},
      {"after the renames", false, true, Destination::kOwn, "data of the dead copy",
       "data of the dead copy", true},
      {"after the renames, the destination deleted on purpose since", false, true,
       Destination::kNone, nullptr, nullptr, true},
      {"between the renames, then in the next run's put-back", true, true,
       Destination::kBackupsName, nullptr, "old data"},
      {"between the renames, then a later copy made the destination", true, true, Destination::kOwn,
       "data of a later copy", "data of a later copy"},
      {"naming a new destination, before the temporary name went", true, false,
       Destination::kTemporarysName, nullptr, "data of the dead copy"},
  };
  for (const auto& [when, withTemporary, withBackup, destination, data, kept, backupStays] :
       cases) {
    for (const bool overwrite : {false, true}) {
      SCOPED_TRACE(std::string(when) + (overwrite ? ", overwrite on" : ", overwrite off"));
      TempFolder folder;
      const std::wstring kopija = folder / L"kopija.gdb";
      if (withTemporary) WriteBytes(folder / temporary, "data of the dead copy");
      if (withBackup) WriteBytes(folder / backup, "old data");
      switch (destination) {
        case Destination::kNone:
          break;
        case Destination::kOwn:
          WriteBytes(kopija, data);
          break;
        case Destination::kBackupsName:
          ASSERT_TRUE(::CreateHardLinkW(kopija.c_str(), (folder / backup).c_str(), nullptr));
          break;
        case Destination::kTemporarysName:
          ASSERT_TRUE(::CreateHardLinkW(kopija.c_str(), (folder / temporary).c_str(), nullptr));
          break;
      }
      StartOver();
      request_.destination = kopija;
      request_.overwrite = overwrite;
      Run();
      if (!overwrite && kept) {
        ExpectRefused(CopyOutcome::kDestinationExists, kDestinationExists);
        EXPECT_EQ(ReadBytes(kopija), kept);
      } else {
        ExpectSucceeded();
        EXPECT_EQ(ReadBytes(kopija), "new data");
      }
      if (backupStays) {
        EXPECT_EQ(folder.Names(), (std::vector<std::wstring>{L"kopija.gdb", backup}));
        EXPECT_EQ(ReadBytes(folder / backup), "old data");
      } else {
        EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"kopija.gdb"});
      }
    }
  }
}

TEST_F(CopyRunTest, TheSourceIsNeverCleanedUpHoweverItIsNamed) {
  // An operator restores what a dead copy left with a procedure whose source is that file.
  const CopyMaker crashed = EndedCopy();
  const struct {
    const char* what;
    std::wstring name;
    std::wstring temporary;  // a temporary file of the same copy beside it, or none
  } cases[] = {
      {"a temporary file", TemporaryName(crashed, 1), L""},
      {"a backup of the destination to be put back", BackupName(crashed, 2, L"kopija.gdb"),
       TemporaryName(crashed, 2)},
      {"a backup of the destination", BackupName(crashed, 3, L"kopija.gdb"), L""},
  };
  for (const auto& [what, name, temporary] : cases) {
    for (const bool destinationExists : {false, true}) {
      SCOPED_TRACE(std::string(what) + (destinationExists ? ", over an old file" : ""));
      TempFolder folder;
      WriteBytes(folder / name, "the restored data");
      if (!temporary.empty()) WriteBytes(folder / temporary, "data of the dead copy");
      if (destinationExists) WriteBytes(folder / L"kopija.gdb", "old data");
      StartOver();
      request_.source = folder / name;
      request_.destination = folder / L"kopija.gdb";
      request_.overwrite = true;
      Run();
      ExpectSucceeded();
      EXPECT_EQ(ReadBytes(folder / name), "the restored data");
      EXPECT_EQ(ReadBytes(folder / L"kopija.gdb"), "the restored data");
    }
  }
}

DWORD AttributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

TEST_F(CopyRunTest, TheCleanupTouchesNothingButItsOwnFiles) {
  // Links and look-alikes planted under the names a dead copy on this computer would have left.
  // Whatever the cleanup does, it touches nothing it did not make: every other file keeps its
  // data and attributes, and every planted name stays.
  const CopyMaker crashed = EndedCopy();
  const std::wstring temporary = TemporaryName(crashed, 1);
  const std::wstring backup = BackupName(crashed, 1, L"kopija.gdb");
  enum class Plant {
    kLinkToTheSource,
    kLinkToAFile,
    kLinkToAReadOnlyFile,
    kHardLinkOfAReadOnlyFile,
    kReadOnlyFile,
    kFolder
  };
  const struct {
    const char* what;
    Plant plant;
    std::wstring name;
    bool withTemporary;  // the dead copy's temporary file of the same number is there too
  } cases[] = {
      {"link to the source as a temporary file", Plant::kLinkToTheSource, temporary, false},
      {"link to a file as a backup", Plant::kLinkToAFile, backup, false},
      {"link to a file as a backup to be put back", Plant::kLinkToAFile, backup, true},
      {"link to a read-only file as a temporary file", Plant::kLinkToAReadOnlyFile, temporary,
       false},
      {"hard link of a read-only file as a temporary file", Plant::kHardLinkOfAReadOnlyFile,
       temporary, false},
      {"hard link of a file as a backup to be put back", Plant::kHardLinkOfAReadOnlyFile, backup,
       true},
      {"read-only file as a temporary file", Plant::kReadOnlyFile, temporary, false},
      {"read-only file as a backup to be put back", Plant::kReadOnlyFile, backup, true},
      {"folder as a temporary file", Plant::kFolder, temporary, false},
  };
  for (const auto& [what, plant, name, withTemporary] : cases) {
    for (const bool destinationExists : {false, true}) {
      for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(std::string(what) + (destinationExists ? ", destination there" : "") +
                     (overwrite ? ", overwrite on" : ", overwrite off"));
        TempFolder folder;
        TempFolder elsewhere;
        const std::wstring other = elsewhere / L"druga.gdb";
        WriteBytes(other, "somebody's data");
        const std::wstring planted = folder / name;
        std::optional<SymbolicLink> link;
        switch (plant) {
          case Plant::kLinkToTheSource:
            link.emplace(planted, source_, false);
            break;
          case Plant::kLinkToAFile:
            link.emplace(planted, other, false);
            break;
          case Plant::kLinkToAReadOnlyFile:
            link.emplace(planted, other, false);
            ASSERT_TRUE(::SetFileAttributesW(other.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
          case Plant::kHardLinkOfAReadOnlyFile:
            ASSERT_TRUE(::CreateHardLinkW(planted.c_str(), other.c_str(), nullptr));
            ASSERT_TRUE(::SetFileAttributesW(other.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
          case Plant::kReadOnlyFile:
            WriteBytes(planted, "somebody's data");
            ASSERT_TRUE(::SetFileAttributesW(planted.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
          case Plant::kFolder:
            ASSERT_TRUE(::CreateDirectoryW(planted.c_str(), nullptr));
            break;
        }
        if (link) {
          ASSERT_TRUE(link->Made());
        }
        if (withTemporary) WriteBytes(folder / temporary, "data of the dead copy");
        if (destinationExists) WriteBytes(folder / L"kopija.gdb", "old data");
        const DWORD otherAttributes = AttributesOf(other);
        StartOver();
        request_.destination = folder / L"kopija.gdb";
        request_.overwrite = overwrite;
        Run();

        EXPECT_EQ(ReadBytes(source_), "new data");
        EXPECT_EQ(ReadBytes(other), "somebody's data");
        EXPECT_EQ(AttributesOf(other), otherAttributes);
        EXPECT_TRUE(test::NameTaken(planted));
        if (plant == Plant::kReadOnlyFile) {
          EXPECT_EQ(ReadBytes(planted), "somebody's data");
        }
        if (destinationExists && !overwrite) {
          ExpectRefused(CopyOutcome::kDestinationExists, kDestinationExists);
          EXPECT_EQ(ReadBytes(folder / L"kopija.gdb"), "old data");
        } else {
          ExpectSucceeded();
          EXPECT_EQ(ReadBytes(folder / L"kopija.gdb"), "new data");
        }
        // The destination is a file of its own, not a way into the planted file.
        EXPECT_EQ(ReadBytes(other), "somebody's data");
        ::SetFileAttributesW(other.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (plant == Plant::kReadOnlyFile) {
          ::SetFileAttributesW(planted.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
      }
    }
  }
}

TEST_F(CopyRunTest, DestinationThatIsTheSourceItselfFailsHoweverItIsWritten) {
  ASSERT_TRUE(::CreateDirectoryW((temp_ / L"sub").c_str(), nullptr));
  const SymbolicLink link(temp_ / L"link.gdb", source_, false);
  ASSERT_TRUE(link.Made());
  ASSERT_TRUE(::CreateHardLinkW((temp_ / L"other name.gdb").c_str(), source_.c_str(), nullptr));
  std::wstring slashes = source_;
  std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
  std::wstring capitals = source_;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), ::towupper);
  CurrentFolder current(temp_.Path());
  const std::wstring cases[] = {source_,
                                capitals,
                                temp_ / L"sub\\..\\source.gdb",
                                slashes,
                                L".\\source.gdb",
                                LongPathForm(source_),
                                temp_ / L"link.gdb",
                                temp_ / L"other name.gdb"};
  request_.overwrite = true;
  for (const auto& destination : cases) {
    SCOPED_TRACE(testing::PrintToString(destination));
    StartOver();
    request_.destination = destination;
    Run();
    ExpectFailed();
    EXPECT_EQ(ReadBytes(source_), "new data");
    EXPECT_EQ(temp_.Names(),
              (std::vector<std::wstring>{L"link.gdb", L"other name.gdb", L"source.gdb", L"sub"}));
  }
}

}  // namespace
}  // namespace kalvendo
