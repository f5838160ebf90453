// The copy run against files behind a layer that fails chosen calls part-way: a failing disk, a
// dropped share, a volume that goes away. Whatever fails, the run never reports success for a copy
// that is not whole, never costs the old destination where there is room beside it, and leaves
// nothing in the folder but what the next copy removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "CopyFixtures.h"
#include "copy/CopyRun.h"
#include "copy/DurableCopy.h"
#include "copy/Landing.h"
#include "copy/Leftovers.h"
#include "support/FakeDialogs.h"
#include "support/FakeRunIndicators.h"
#include "support/FaultVolume.h"
#include "support/LinuxSide.h"
#include "support/TempFolder.h"
#include "win/Handles.h"

namespace kalvendo {
namespace {

using test::Exists;
using test::FakeDialogs;
using test::FakeRunIndicators;
using test::FaultVolume;
using test::ReadBytes;
using test::Shown;
using test::TempFolder;
using test::WriteBytes;

constexpr std::size_t kMiB = 1 << 20;
constexpr wchar_t kCopied[] = L"Kopiranje ja zavrseno!";
constexpr wchar_t kCopyFailed[] = L"Greska u kopiranju fajla!";

// The names in a folder (a path ending in "\"), sorted.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  const UniqueFind find = OwnFindHandle(::FindFirstFileW((folder + L"*").c_str(), &data));
  if (!find) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find.get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

// Bytes that differ from one position to the next, so that a short or shifted copy shows.
std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t at = 0; at < size; ++at) {
    bytes[at] = static_cast<char>((at * 7 + at / 4093 + seed) & 0xff);
  }
  return bytes;
}

class FaultTableTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!volume_.Mounted()) GTEST_SKIP() << volume_.WhyNotMounted();
  }

  // A folder of its own behind the faults, and the same folder without them.
  struct Folder {
    std::wstring faulty;
    std::wstring plain;
  };

  Folder NewFolder() {
    const std::wstring name = L"row" + std::to_wstring(++rows_) + L"\\";
    EXPECT_TRUE(::CreateDirectoryW((volume_.Backing() + name).c_str(), nullptr));
    return {volume_.Path() + name, volume_.Backing() + name};
  }

  // Runs the copy as the Copy button does and gives the one box it showed; `outcome`, when given,
  // takes the run's outcome.
  Shown Run(const std::wstring& source, const std::wstring& destination,
            CopyOutcome* outcome = nullptr) {
    FakeDialogs dialogs;
    FakeRunIndicators indicators(&dialogs);
    const CopyOutcome ended =
        RunCopy({source, destination, true, false}, indicators, dialogs).outcome;
    if (outcome) *outcome = ended;
    EXPECT_EQ(dialogs.shown.size(), 1u);
    return dialogs.shown.empty() ? Shown{} : dialogs.shown.front();
  }

  // Whatever the row left, the next copy into the folder removes; then the folder holds `names`.
  void ExpectOnlyAfterTheNextCleanup(const Folder& folder, std::vector<std::wstring> names) {
    if (const auto landing = FindLanding(folder.faulty + L"kopija.gdb")) {
      RemoveLeftoversBeside(*landing, folder.faulty + L"izvor.gdb");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(folder.plain), names);
  }

  FaultVolume volume_;
  int rows_ = 0;
  const std::string newData_ = Pattern(6 * kMiB, 1);
  const std::string oldData_ = Pattern(2 * kMiB, 2);
};

TEST_F(FaultTableTest, NoFaultLosesTheOldFileOrPassesForASuccess) {
  enum class Expect {
    kFails,              // "Greska u kopiranju fajla!", the old destination whole
    kFailsAsAPlainCopy,  // the same, but on the path without room, where a plain copy writes
                         // straight over the old file, the old file is as that leaves it
    kCopies,             // the fault does not touch the way this copy goes: a whole copy
  };
  struct Row {
    const char* fault;
    std::string rules;
    // By destination (new, existing) and room (for both, for one).
    Expect newBoth, newOne, oldBoth, oldOne;
  };
  const std::string half = std::to_string(3 * kMiB);
  const Row rows[] = {
      // The failing source is read to its end before anything of the old file is touched, also
      // where there is no room beside it.
      {"source reads fail part-way", "read izvor.gdb fail-after " + half, Expect::kFails,
       Expect::kFails, Expect::kFails, Expect::kFails},
      {"writes fail part-way", "write * fail-after " + half, Expect::kFails, Expect::kFails,
       Expect::kFails, Expect::kFailsAsAPlainCopy},
      // Where the temporary file fills the disk, the copy goes straight over the old file, as a
      // plain copy does, and the disk is full there too.
      {"the disk fills up", "write * fail-after " + half + " ENOSPC", Expect::kFails,
       Expect::kFails, Expect::kFailsAsAPlainCopy, Expect::kFailsAsAPlainCopy},
      // The disk has room for the copy once the old file's place is taken, which a plain copy
      // takes.
      {"the temporary file fills the disk", "write ~kalvendo-* fail-after " + half + " ENOSPC",
       Expect::kFails, Expect::kFails, Expect::kCopies, Expect::kCopies},
      {"flushes fail", "fsync *", Expect::kFails, Expect::kFails, Expect::kFails,
       Expect::kFailsAsAPlainCopy},
      // A new destination gets its name by a hard link, which makes a name.
      {"renames and new names fail", "rename *\ncreate kopija.gdb", Expect::kFails, Expect::kFails,
       Expect::kFails, Expect::kCopies},
      // ReplaceFileW renames the old file away, then fails to give the copy its name: the old
      // file goes back under it.
      {"the temporary file's rename fails", "rename ~kalvendo-*.tmp", Expect::kCopies,
       Expect::kCopies, Expect::kFails, Expect::kCopies},
      // ReplaceFileW reports success, and the destination's name holds an empty file: the old file
      // goes back in its place. A new name is a hard link, no rename.
      {"renames of the temporary file empty it", "rename-empties ~kalvendo-*.tmp", Expect::kCopies,
       Expect::kCopies, Expect::kFails, Expect::kCopies},
      {"the volume goes part-way", "gone-after-write " + half, Expect::kFails, Expect::kFails,
       Expect::kFails, Expect::kFailsAsAPlainCopy},
      // Only a copy straight over the old file reads the source twice: a read that fails the
      // second time fails as the plain copy's one read would, the old file already written over.
      {"the source's second read fails part-way",
       "pass izvor.gdb 2\nread izvor.gdb fail-after " + half, Expect::kCopies, Expect::kCopies,
       Expect::kCopies, Expect::kFailsAsAPlainCopy},
  };
  const std::string roomForOne = "\nstatfs-free " + std::to_string(5 * kMiB);
  for (const auto& row : rows) {
    for (const bool existing : {false, true}) {
      for (const bool room : {true, false}) {
        SCOPED_TRACE(std::string(row.fault) + (existing ? ", over an old file" : ", new file") +
                     (room ? ", room for both" : ", room for one"));
        const Expect expect =
            existing ? (room ? row.oldBoth : row.oldOne) : (room ? row.newBoth : row.newOne);
        const Folder folder = NewFolder();
        WriteBytes(folder.plain + L"izvor.gdb", newData_);
        if (existing) WriteBytes(folder.plain + L"kopija.gdb", oldData_);
        ASSERT_TRUE(volume_.SetRules(row.rules + (room ? "" : roomForOne)));
        const Shown shown = Run(folder.faulty + L"izvor.gdb", folder.faulty + L"kopija.gdb");
        ASSERT_TRUE(volume_.ClearRules());

        if (expect == Expect::kCopies) {
          EXPECT_EQ(shown, Shown::Information(kCopied));
          EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == newData_);
        } else {
          EXPECT_EQ(shown, Shown::Error(kCopyFailed));
          if (!existing) {
            EXPECT_FALSE(Exists(folder.plain + L"kopija.gdb")) << "a failed copy made it";
          } else if (expect == Expect::kFails) {
            EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == oldData_)
                << "the old destination was damaged";
          }
        }
        // What a fault left, the next copy into the folder removes.
        RemoveLeftoversBeside(*FindLanding(folder.faulty + L"kopija.gdb"),
                              folder.faulty + L"izvor.gdb");
        std::vector<std::wstring> expected = {L"izvor.gdb"};
        if (existing || expect == Expect::kCopies) expected.emplace_back(L"kopija.gdb");
        EXPECT_EQ(NamesIn(folder.plain), expected);
      }
    }
  }
}

TEST_F(FaultTableTest, BytesThatReadBackOtherThanTheSourceGaveAreNeverASuccess) {
  // A disk that stores one byte wrong and reports the write as done: first, in the middle, last.
  // Wherever the copy is written, it is read back from the disk before it counts.
  enum class Destination {
    kNew,
    kOld,            // an old file, room for both
    kOldRoomForOne,  // an old file, room for one copy: written straight over it
    kOldRead,        // an old file that another program reads and forbids renaming: written over
    kLinkNowhere,    // a link to a file that does not exist: written through
  };
  const struct {
    const char* what;
    Destination destination;
    const char* flipped;  // the files whose writes are stored wrong
  } rows[] = {
      {"new file", Destination::kNew, "*"},
      {"over an old file", Destination::kOld, "*"},
      {"over an old file, room for one", Destination::kOldRoomForOne, "*"},
      {"over an old file that another program reads", Destination::kOldRead, "kopija.gdb"},
      {"through a link that leads nowhere", Destination::kLinkNowhere, "cilj.gdb"},
  };
  const std::size_t size = newData_.size();
  for (const auto& [what, destination, flipped] : rows) {
    for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
      SCOPED_TRACE(std::string(what) + ", byte " + std::to_string(at));
      const Folder folder = NewFolder();
      WriteBytes(folder.plain + L"izvor.gdb", newData_);
      std::vector<std::wstring> names = {L"izvor.gdb"};
      if (destination != Destination::kNew && destination != Destination::kLinkNowhere) {
        WriteBytes(folder.plain + L"kopija.gdb", oldData_);
        names.emplace_back(L"kopija.gdb");
      }
      std::optional<test::SymbolicLink> link;
      if (destination == Destination::kLinkNowhere) {
        link.emplace(folder.faulty + L"kopija.gdb", folder.faulty + L"cilj.gdb", false);
        ASSERT_TRUE(link->Made());
      }
      const UniqueHandle reader =
          OwnFileHandle(destination == Destination::kOldRead
                            ? ::CreateFileW((folder.faulty + L"kopija.gdb").c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr)
                            : INVALID_HANDLE_VALUE);
      ASSERT_EQ(reader != nullptr, destination == Destination::kOldRead);
      std::string rules = std::string("flip ") + flipped + " at " + std::to_string(at);
      if (destination == Destination::kOldRoomForOne) {
        rules += "\nstatfs-free " + std::to_string(5 * kMiB);
      }
      ASSERT_TRUE(volume_.SetRules(rules));
      CopyOutcome outcome = CopyOutcome::kCopied;
      EXPECT_EQ(Run(folder.faulty + L"izvor.gdb", folder.faulty + L"kopija.gdb", &outcome),
                Shown::Error(kCopyFailed));
      ASSERT_TRUE(volume_.ClearRules());
      EXPECT_EQ(outcome, CopyOutcome::kVerifyFailed);
      if (destination == Destination::kOld) {
        EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == oldData_)
            << "the old destination was damaged";
      }
      if (destination == Destination::kLinkNowhere) {
        names.emplace_back(L"cilj.gdb");  // made through the link, as a plain copy makes it
        names.emplace_back(L"kopija.gdb");
      }
      ExpectOnlyAfterTheNextCleanup(folder, names);
    }
  }
}

// What a database server, or somebody covering their tracks, does to the source while it is read:
// writes into it, its size unchanged; writes into it and sets its last-write time back; cuts it
// short and makes it as long again, the time set back.
enum class Rewrite { kInPlace, kTimeSetBack, kCutAndGrownTimeSetBack };

void RewriteBehindTheCopy(const std::wstring& path, Rewrite rewrite) {
  const UniqueHandle server = OwnFileHandle(::CreateFileW(
      path.c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(server);
  FILETIME created{};
  FILETIME accessed{};
  FILETIME written{};
  ASSERT_TRUE(::GetFileTime(server.get(), &created, &accessed, &written));
  LARGE_INTEGER size{};
  ASSERT_TRUE(::GetFileSizeEx(server.get(), &size));
  const auto writeAt = [&](LONGLONG at) {
    LARGE_INTEGER offset{};
    offset.QuadPart = at;
    DWORD done = 0;
    ASSERT_TRUE(::SetFilePointerEx(server.get(), offset, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::WriteFile(server.get(), "server", 6, &done, nullptr));
  };
  switch (rewrite) {
    case Rewrite::kInPlace:
      writeAt(5 * kMiB);
      return;
    case Rewrite::kTimeSetBack:
      writeAt(1 * kMiB);
      writeAt(5 * kMiB);
      break;
    case Rewrite::kCutAndGrownTimeSetBack: {
      LARGE_INTEGER cut{};
      cut.QuadPart = 1 * kMiB;
      ASSERT_TRUE(::SetFilePointerEx(server.get(), cut, nullptr, FILE_BEGIN));
      ASSERT_TRUE(::SetEndOfFile(server.get()));
      ASSERT_TRUE(::SetFilePointerEx(server.get(), size, nullptr, FILE_BEGIN));
      ASSERT_TRUE(::SetEndOfFile(server.get()));
      break;
    }
  }
  ASSERT_TRUE(::SetFileTime(server.get(), nullptr, nullptr, &written));
}

TEST_F(FaultTableTest, ASourceRewrittenDuringTheCopyIsNoSuccess) {
  // A rewrite while the source is read gives a torn image: the copy stops, the old file whole,
  // also where there is room for one copy only and the rewrite comes in the first of its two
  // reads. One that comes in the second read, when the copy is being written over the old file,
  // leaves it as a plain copy would, and is no success either.
  const struct {
    const char* what;
    bool existing;
    bool room;
    int pass;
  } ways[] = {
      {"new file", false, true, 1},
      {"over an old file, room for both", true, true, 1},
      {"over an old file, room for one, in the first read", true, false, 1},
      {"over an old file, room for one, in the second read", true, false, 2},
  };
  const std::pair<const char*, Rewrite> rewrites[] = {
      {"written into", Rewrite::kInPlace},
      {"written into, its time set back", Rewrite::kTimeSetBack},
      {"cut and grown again, its time set back", Rewrite::kCutAndGrownTimeSetBack},
  };
  for (const auto& [what, existing, room, pass] : ways) {
    for (const auto& [how, rewrite] : rewrites) {
      SCOPED_TRACE(std::string(what) + ", " + how);
      const Folder folder = NewFolder();
      WriteBytes(folder.plain + L"izvor.gdb", newData_);
      if (existing) WriteBytes(folder.plain + L"kopija.gdb", oldData_);
      ASSERT_TRUE(volume_.SetRules("pass izvor.gdb " + std::to_string(pass) +
                                   "\nhold-read izvor.gdb at " + std::to_string(3 * kMiB) +
                                   (room ? "" : "\nstatfs-free " + std::to_string(5 * kMiB))));
      CopyOutcome outcome = CopyOutcome::kCopied;
      Shown shown;
      std::thread copy([&] {
        shown = Run(folder.faulty + L"izvor.gdb", folder.faulty + L"kopija.gdb", &outcome);
      });
      // The rewrite, behind the layer's back, once the copy waits at the hold; then the hold goes.
      const bool held = test::Eventually([&] { return volume_.AReadIsHeld(); });
      if (held) RewriteBehindTheCopy(folder.plain + L"izvor.gdb", rewrite);
      ASSERT_TRUE(volume_.ClearRules());
      copy.join();
      ASSERT_TRUE(held) << "the copy never reached the hold";
      EXPECT_EQ(shown, Shown::Error(kCopyFailed));
      EXPECT_EQ(outcome, CopyOutcome::kSourceChanged);
      if (existing && pass == 1) {
        EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == oldData_)
            << "the old destination was damaged";
      }
      ExpectOnlyAfterTheNextCleanup(
          folder, existing ? std::vector<std::wstring>{L"izvor.gdb", L"kopija.gdb"}
                           : std::vector<std::wstring>{L"izvor.gdb"});
    }
  }
}

TEST_F(FaultTableTest, AFileThatComesUnderANewDestinationsNameDuringTheCopyIsLeftAlone) {
  // Another program makes the file while the source is being read: it is nobody's to overwrite
  // unasked.
  const Folder folder = NewFolder();
  WriteBytes(folder.plain + L"izvor.gdb", newData_);
  ASSERT_TRUE(volume_.SetRules("hold-read izvor.gdb at " + std::to_string(4 * kMiB)));
  bool copied = true;
  std::thread copy([&] {
    copied = test::CopyTo(folder.faulty + L"izvor.gdb", folder.faulty + L"kopija.gdb") ==
             CopyOutcome::kCopied;
  });
  const bool held = test::Eventually([&] {
    for (const auto& name : NamesIn(folder.plain)) {
      if (name.starts_with(L"~kalvendo-") &&
          test::SizeOf(folder.plain + name).value_or(0) >= 4 * kMiB) {
        return true;
      }
    }
    return false;
  });
  WriteBytes(folder.plain + L"kopija.gdb", "somebody's data");
  ASSERT_TRUE(volume_.ClearRules());
  copy.join();
  EXPECT_TRUE(held) << "the copy never reached the hold";
  EXPECT_FALSE(copied);
  EXPECT_EQ(ReadBytes(folder.plain + L"kopija.gdb"), "somebody's data");
  EXPECT_EQ(NamesIn(folder.plain), (std::vector<std::wstring>{L"izvor.gdb", L"kopija.gdb"}));
}

TEST_F(FaultTableTest, DeletesThatFailCostNothing) {
  // The copy is whole whether or not what it deletes goes. A new file keeps its temporary name as a
  // second name, which the next copy removes. Over an old file the old file stays under its backup
  // name, and the next copy keeps it there: that the name holds a proven copy, it cannot know.
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an old file" : "new file");
    const Folder folder = NewFolder();
    WriteBytes(folder.plain + L"izvor.gdb", newData_);
    if (existing) WriteBytes(folder.plain + L"kopija.gdb", oldData_);
    ASSERT_TRUE(volume_.SetRules("unlink *"));
    EXPECT_EQ(Run(folder.faulty + L"izvor.gdb", folder.faulty + L"kopija.gdb"),
              Shown::Information(kCopied));
    ASSERT_TRUE(volume_.ClearRules());
    EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == newData_);
    const std::vector<std::wstring> left = NamesIn(folder.plain);
    ASSERT_EQ(left.size(), 3u) << "nothing was left to remove";
    RemoveLeftoversBeside(*FindLanding(folder.faulty + L"kopija.gdb"),
                          folder.faulty + L"izvor.gdb");
    const std::vector<std::wstring> whole = {L"izvor.gdb", L"kopija.gdb"};
    EXPECT_EQ(NamesIn(folder.plain), existing ? left : whole);
    EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == newData_);
    if (existing) {
      EXPECT_TRUE(ReadBytes(folder.plain + left.back()) == oldData_) << "the backup is not whole";
    }
  }
}

TEST_F(FaultTableTest, AFolderThatTakesNoNewFileIsWrittenAsAPlainCopyWritesIt) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an old file" : "new file");
    const Folder folder = NewFolder();
    WriteBytes(folder.plain + L"izvor.gdb", newData_);
    if (existing) WriteBytes(folder.plain + L"kopija.gdb", oldData_);
    ASSERT_TRUE(volume_.SetRules("create * EACCES"));
    const bool plain = ::CopyFileW((folder.faulty + L"izvor.gdb").c_str(),
                                   (folder.faulty + L"twin.gdb").c_str(), FALSE);
    const Shown shown = Run(folder.faulty + L"izvor.gdb", folder.faulty + L"kopija.gdb");
    ASSERT_TRUE(volume_.ClearRules());
    EXPECT_FALSE(plain) << "a plain copy made a new file";
    if (existing) {
      EXPECT_EQ(shown, Shown::Information(kCopied));
      EXPECT_TRUE(ReadBytes(folder.plain + L"kopija.gdb") == newData_);
    } else {
      EXPECT_EQ(shown, Shown::Error(kCopyFailed));
    }
    EXPECT_EQ(NamesIn(folder.plain).size(), existing ? 2u : 1u);
  }
}

TEST_F(FaultTableTest, ADestinationThatAServerOpensDuringTheCopyIsNotReplaced) {
  // The database server opens the file for reading and writing, sharing everything, while the
  // source is being read, writes into it and flushes: replacing the file now would send the
  // server's writes into a deleted file.
  const Folder folder = NewFolder();
  TempFolder destinationFolder;
  const std::wstring destination = destinationFolder / L"kopija.gdb";
  WriteBytes(folder.plain + L"izvor.gdb", newData_);
  WriteBytes(destination, oldData_);
  ASSERT_TRUE(volume_.SetRules("hold-read izvor.gdb at " + std::to_string(4 * kMiB)));
  bool copied = true;
  std::thread copy([&] {
    copied = test::CopyTo(folder.faulty + L"izvor.gdb", destination) == CopyOutcome::kCopied;
  });
  // The copy has written what it read before the hold.
  const bool held = test::Eventually([&] {
    for (const auto& name : NamesIn(destinationFolder.Path())) {
      if (name.starts_with(L"~kalvendo-") &&
          test::SizeOf(destinationFolder / name).value_or(0) >= 4 * kMiB) {
        return true;
      }
    }
    return false;
  });
  UniqueHandle server = OwnFileHandle(::CreateFileW(
      destination.c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  DWORD written = 0;
  const bool serverWrote = server && ::WriteFile(server.get(), "server", 6, &written, nullptr) &&
                           ::FlushFileBuffers(server.get());
  ASSERT_TRUE(volume_.ClearRules());
  copy.join();
  server.reset();
  EXPECT_TRUE(held) << "the copy never reached the hold";
  ASSERT_TRUE(serverWrote);
  EXPECT_FALSE(copied);
  EXPECT_TRUE(ReadBytes(destination) == "server" + oldData_.substr(6))
      << "the server's writes are lost";
  EXPECT_EQ(NamesIn(destinationFolder.Path()), std::vector<std::wstring>{L"kopija.gdb"});
}

}  // namespace
}  // namespace kalvendo
